% Times the exact soft-data integrals from Octave against softdens and quadgk:
% the README's table (value, error bound or estimate, true error, time per
% integral on the issue's histogram and on a piecewise-linear density) and
% 10^4 estimation points through softintegral against the softdens loop at
% tolerances 1e-6 and 1e-9, on the issue's example and on random points (the
% loop is timed on 500 calls and scaled). The histogram: L = [0 0.5 1.2 2 3.1
% 4], p = [0.1 0.2 0.3 0.25 0.15] ./ diff(L), the masses 0.1 .. 0.15 as
% heights, normalised to 1.
% Usage: octave --eval "addpath('build/mex'); softexact_octave"
function softexact_octave()
  L = [0 0.5 1.2 2 3.1 4]; p = [0.1 0.2 0.3 0.25 0.15] ./ diff(L);
  refH = 0.31400855637833547;   % 50-digit value (tests/softexact/reference_table.txt)
  Ll = [0 1 2.5 3]; q = [0 0.8 0.3 0];
  refL = 0.5229708156343459;
  m = 1.7; c = 0.3; ml = 1.2; cl = 0.5;
  tab = {};
  tab(end+1, :) = measure('histogram', 'softdens 1e-6', @() softdens(1, 6, L, p, m, c, 1e-6, 1e-6), refH);
  tab(end+1, :) = measure('histogram', 'softdens 1e-9', @() softdens(1, 6, L, p, m, c, 1e-9, 1e-9), refH);
  tab(end+1, :) = measure('histogram', 'softintegral', @() softintegral('histogram', L, p, m, c), refH);
  fh = @(x) interp1(L, [p p(end)], x, 'previous') .* exp(-(x - m).^2 / (2*c)) / sqrt(2*pi*c);
  tab(end+1, :) = measure('histogram', 'quadgk, waypoints, 1e-10', @() quadgk(fh, 0, 4, 'Waypoints', L(2:end-1), 'AbsTol', 1e-10, 'RelTol', 1e-10), refH);
  tab(end+1, :) = measure('linear', 'softdens 1e-6', @() softdens(2, 4, Ll, q, ml, cl, 1e-6, 1e-6), refL);
  tab(end+1, :) = measure('linear', 'softdens 1e-9', @() softdens(2, 4, Ll, q, ml, cl, 1e-9, 1e-9), refL);
  tab(end+1, :) = measure('linear', 'softintegral', @() softintegral('linear', Ll, q, ml, cl), refL);
  fl = @(x) interp1(Ll, q, x) .* exp(-(x - ml).^2 / (2*cl)) / sqrt(2*pi*cl);
  tab(end+1, :) = measure('linear', 'quadgk, waypoints, 1e-10', @() quadgk(fl, 0, 3, 'Waypoints', Ll(2:end-1), 'AbsTol', 1e-10, 'RelTol', 1e-10), refL);
  printf('| density | method | value | error bound / estimate | true error | time per integral |\n|---|---|---|---|---|---|\n');
  for k = 1:size(tab, 1)
    printf("| %s | %s | %.10f | %.2g | %.2g | %s |\n", tab{k, :});
  end
  % 10^4 estimation points: softintegral in one call against a loop of
  % softdens calls, both on the issue's example (Mean 1.7, C 0.3 each time)
  % and on random points (means over the support and beyond, standard
  % deviations from a tenth of a bin to the whole support). Each loop is
  % timed on 500 calls and scaled.
  rand('seed', 12);
  M = -1 + 6 * rand(1, 10000); C = (0.04 * 100 .^ rand(1, 10000)) .^ 2;
  sets = {'the example', repmat(m, 1, 10000), repmat(c, 1, 10000); 'random points', M, C};
  for k = 1:2
    Mk = sets{k, 2}; Ck = sets{k, 3};
    t = inf;
    for r = 1:5
      tic; I = softintegral('histogram', L, p, Mk, Ck); t = min(t, toc);
    end
    for tol = [1e-6 1e-9]
      n = 500; tl = inf;
      for r = 1:3
        tic; for j = 1:n, softdens(1, 6, L, p, Mk(j), Ck(j), tol, tol); end; tl = min(tl, toc);
      end
      printf('10^4 points, %s: softintegral %.2f ms; softdens loop at %g: %.0f ms (%.1f us a call); ratio %.0f\n', ...
             sets{k, 1}, 1e3 * t, tol, 1e3 * tl * 10000 / n, 1e6 * tl / n, tl * 10000 / n / t);
    end
  end
end

function row = measure(density, name, f, ref)
  [v, e] = f();
  reps = 200; t = inf;
  for r = 1:3
    tic; for k = 1:reps, f(); end; t = min(t, toc / reps);
  end
  row = {density, name, v, abs(e), abs(v - ref), sprintf('%.1f us', 1e6 * t)};
end
