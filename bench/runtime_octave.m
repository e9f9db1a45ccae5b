% The persistent runtime's figures from Octave, each the least of reps runs:
%  - 10^4 (Mean, C) pairs of the 5-bin histogram in one softintegral call
%    against the loop of softdens calls at 1e-6 (timed on 500 calls and
%    scaled), with the largest relative error of softintegral against the
%    erf closed form (each bin's normal mass from erfc on the side where it
%    does not cancel);
%  - a ring prepared once (China's largest ring when its gmt file is given:
%    gmt coast -ECN -M > CN.txt): 200 calls of classify (z, X) with 1,000
%    lattice points each against 200 zonetest calls on the same batches, the
%    results compared; the set-up (zoneindex) apart;
%  - a 1-point classify (z, X) on that ring and on a square, beside a
%    1-point zonetest on the square and a call of the empty module
%    (bench-mex/softzone_empty_zone, when it is on the path).
% Usage: octave --eval "addpath('build/mex', 'build/bench-mex', 'bench'); runtime_octave('CN.txt', 5)"
function runtime_octave(borders, reps)
  if nargin < 2
    reps = 5;
  end
  printf('threads: %s (SOFTZONE_NUM_THREADS=%s)\n', num2str(nproc()), getenv('SOFTZONE_NUM_THREADS'));
  exact_batch(reps);
  if nargin >= 1 && ~isempty(borders)
    [node, name] = largest_ring(borders);
  else
    t = linspace(0, 2*pi, 100001)(1:end-1);
    r = 1 + 0.3 * sin(40 * t);
    node = [r .* cos(t); r .* sin(t)];
    name = 'a sine star of 10^5 edges';
  end
  batches(node, name, reps);
  one_point(node, name, reps);
end

% softintegral on 10^4 pairs against the softdens loop, and its error.
function exact_batch(reps)
  L = [0 0.5 1.2 2 3.1 4]; p = [0.1 0.2 0.3 0.25 0.15] ./ diff(L);
  rand('seed', 12);
  M = -1 + 6 * rand(1, 10000); C = (0.04 * 100 .^ rand(1, 10000)) .^ 2;
  softintegral('histogram', L, p, M, C);  % the pool's start
  t = inf;
  for r = 1:max(reps, 20)
    tic; I = softintegral('histogram', L, p, M, C); t = min(t, toc);
  end
  n = 500; tl = inf;
  for r = 1:reps
    tic; for j = 1:n, softdens(1, 6, L, p, M(j), C(j), 1e-6, 1e-6); end; tl = min(tl, toc);
  end
  loop = tl * 10000 / n;
  ref = erf_closed_form(L, p, M, C);
  rel = max(abs(I - ref) ./ abs(ref));
  printf('10^4 pairs, 5-bin histogram: softintegral %.3f ms, softdens loop at 1e-6 %.1f ms, ratio %.0f (goal >= 300); max relative error against erf %.2g (goal <= 1e-13)\n', ...
         1e3 * t, 1e3 * loop, loop / t, rel);
end

% The closed form: each bin's height times its normal mass.
function I = erf_closed_form(L, p, M, C)
  s = sqrt(2 * C);
  I = zeros(size(M));
  for k = 1:numel(p)
    a = (L(k) - M) ./ s;
    b = (L(k + 1) - M) ./ s;
    % Above the mean both ends in the upper tail, below it both in the lower,
    % else across the mean.
    mass = 0.5 * (erfc(a) - erfc(b));
    low = b <= 0;
    mass(low) = 0.5 * (erfc(-b(low)) - erfc(-a(low)));
    across = a < 0 & b > 0;
    mass(across) = 0.5 * (erf(b(across)) - erf(a(across)));
    I += p(k) * mass;
  end
end

% The largest ring of a gmt -M file: segments between lines that begin with >.
function [node, name] = largest_ring(file)
  text = fileread(file);
  lines = strsplit(text, "\n");
  starts = [find(strncmp(lines, '>', 1)), numel(lines) + 1];
  best = [];
  for k = 1:numel(starts) - 1
    seg = lines(starts(k) + 1:starts(k + 1) - 1);
    seg = seg(~cellfun(@isempty, seg));
    if numel(seg) > size(best, 2)
      best = seg;
    end
  end
  xy = sscanf(strjoin(best, ' '), '%f');
  node = reshape(xy, 2, []);
  if isequal(node(:, 1), node(:, end))
    node(:, end) = [];
  end
  name = sprintf('the largest ring of %s (%d edges)', file, columns(node));
end

% 200 batches of 1,000 lattice points: classify on the prepared ring against
% zonetest.
function batches(node, name, reps)
  lo = min(node, [], 2); hi = max(node, [], 2);
  [gx, gy] = meshgrid(linspace(lo(1), hi(1), 500), linspace(lo(2), hi(2), 400));
  X = [gx(:)'; gy(:)'];
  tprep = inf;
  for r = 1:reps
    tic; z = zoneindex(node); tprep = min(tprep, toc);
  end
  tz = inf; tc = inf;
  for r = 1:reps
    tic;
    for k = 1:200
      in0 = zonetest(X(:, 1000*(k-1)+1:1000*k), node);
    end
    tz = min(tz, toc);
    tic;
    for k = 1:200
      in = classify(z, X(:, 1000*(k-1)+1:1000*k));
    end
    tc = min(tc, toc);
  end
  same = true;
  for k = 1:200
    part = X(:, 1000*(k-1)+1:1000*k);
    [a, b] = classify(z, part);
    [a0, b0] = zonetest(part, node);
    same = same && isequal(a, a0) && isequal(b, b0);
  end
  printf('%s: zoneindex %.2f ms once; 200 x 1,000 lattice points: zonetest %.1f ms, classify %.2f ms, ratio %.4f (goal <= 0.02); same results: %d\n', ...
         name, 1e3 * tprep, 1e3 * tz, 1e3 * tc, tc / tz, same);
  disp(z);
end

% A 1-point call, least of many.
function one_point(node, name, reps)
  z = zoneindex(node);
  square = [0 1 1 0; 0 0 1 1];
  zs = zoneindex(square);
  x = mean(node, 2);
  n = 2000;
  f = {@() classify(z, x), @() classify(zs, [0.5; 0.5]), @() zonetest([0.5; 0.5], square)};
  names = {['classify on ' name], 'classify on a square', 'zonetest on a square'};
  if exist('softzone_empty_zone') == 3
    f{end + 1} = @() softzone_empty_zone([0.5; 0.5], square);
    names{end + 1} = 'the empty module';
  end
  for k = 1:numel(f)
    g = f{k};
    t = inf;
    for r = 1:reps
      tic; for j = 1:n, g(); end; t = min(t, toc / n);
    end
    printf('1-point call, %s: %.2f us%s\n', names{k}, 1e6 * t, ifelse_goal(k));
  end
end

function s = ifelse_goal(k)
  s = '';
  if k <= 2
    s = ' (goal <= 10 us)';
  end
end
