## inzone_octave (REPS, QUICK)
## The table of inzone against zonetest and Octave's inpolygon, each called
## from Octave as a user calls it, on the shapes of zonetest's table: sine
## stars r = 1 + 0.3 sin 8t of 10^3, 10^4 and 10^5 vertices, and a disc of
## 50,000 edges with 500 round holes of 100 (inzone takes its rings
## separated by NaN, zonetest as an edge list; inpolygon takes one ring and
## has no figure). 10^6 points (10^5 when QUICK is true) uniform over the
## bounding box grown by 10% on every side. Each figure is the least of REPS
## calls, the contenders taken in turn; inpolygon runs once, on the first
## 10^9/E points (10^8/E when QUICK), and its results are compared with
## inzone's on those points. Prints a Markdown table with the goals of the
## 10^4-vertex ring: at least 1000 times faster than inpolygon, and within 2
## times zonetest's time. inzone and zonetest run on the threads of the
## core's setting, SOFTZONE_NUM_THREADS (read once per session; unset: every
## core), which the table's threads column shows: run the session once with
## SOFTZONE_NUM_THREADS=1 and once without to compare like with like.
function inzone_octave (reps, quick)
  if (nargin < 1)
    reps = 5;
  endif
  if (nargin < 2)
    quick = false;
  endif
  N = 1e6;
  budget = 1e9;
  if (quick)
    N = 1e5;
    budget = 1e8;
  endif
  rand ("state", 20240601);
  shapes = {star(1e3), star(1e4), star(1e5), holes()};

  threads = getenv ("SOFTZONE_NUM_THREADS");
  if (isempty (threads))
    threads = "all cores";
  endif
  printf ("| polygon | vertices | points | threads | inzone, ns/point | zonetest, ns/point | inzone / zonetest | ");
  printf ("inpolygon, ns/point | points inpolygon ran on | inpolygon / inzone | inzone = inpolygon | goals |\n");
  printf ("|---|---|---|---|---|---|---|---|---|---|---|---|\n");
  for k = 1:numel (shapes)
    s = shapes{k};
    [x, y] = uniform_points (s, N);
    X = [x'; y'];
    best = [Inf Inf];
    for r = 1:reps
      t0 = tic (); [in, on] = inzone (x, y, s.xv, s.yv); best(1) = min (best(1), toc (t0));
      if (isempty (s.edge))
        t0 = tic (); [zin, zon] = zonetest (X, s.node); best(2) = min (best(2), toc (t0));
      else
        t0 = tic (); [zin, zon] = zonetest (X, s.node, s.edge); best(2) = min (best(2), toc (t0));
      endif
    endfor
    ns = 1e9 * best / N;
    E = numel (s.xv) - sum (isnan (s.xv));
    inp = "—"; M = "—"; speedup = "—"; same = "—"; goals = "—";
    if (! any (isnan (s.xv)))
      m = min (N, floor (budget / E));
      t0 = tic (); [pin, pon] = inpolygon (x(1:m), y(1:m), s.xv, s.yv); t = toc (t0);
      inp = sprintf ("%.0f", 1e9 * t / m);
      M = sprintf ("%d", m);
      speedup = sprintf ("%.0f", (1e9 * t / m) / ns(1));
      same = ifelse_text (isequal (pin, in(1:m)) && isequal (pon, on(1:m)), "yes", "NO");
      if (E == 1e4)
        goals = sprintf ("inpolygon / inzone >= 1000: %s; inzone / zonetest <= 2: %s",
                         ifelse_text ((1e9 * t / m) / ns(1) >= 1000, "met", "MISSED"),
                         ifelse_text (ns(1) / ns(2) <= 2, "met", "MISSED"));
      endif
    endif
    printf ("| %s | %d | %d | %s | %.1f | %.1f | %.2f | %s | %s | %s | %s | %s |\n", s.name, E, N,
            threads, ns(1), ns(2), ns(1) / ns(2), inp, M, speedup, same, goals);
    fflush (stdout);
  endfor
endfunction

function t = ifelse_text (cond, yes, no)
  if (cond)
    t = yes;
  else
    t = no;
  endif
endfunction

## The sine star r = 1 + 0.3 sin(8t) with E vertices at t = 2 pi k / E.
function s = star (E)
  t = 2 * pi * (0:E-1) / E;
  r = 1 + 0.3 * sin (8 * t);
  s.name = "sine star";
  s.xv = r .* cos (t);
  s.yv = r .* sin (t);
  s.node = [s.xv; s.yv];
  s.edge = [];
endfunction

## A disc of 50,000 edges with 25 x 20 round holes of 100 edges each, the
## holes running clockwise: for inzone rings separated by NaN, for zonetest
## the vertices with an edge list of the same rings.
function s = holes ()
  rings = {circle(0, 0, 1, 50000)};
  radius = 0.4 * 1.2 / 25;
  for i = 0:24
    for j = 0:19
      c = circle (-0.6 + 1.2 * i / 24, -0.6 + 1.2 * j / 19, radius, 100);
      rings{end + 1} = fliplr (c);
    endfor
  endfor
  s.name = "disc with 500 holes";
  xv = cellfun (@(r) [r(1, :), NaN], rings, "uniformoutput", false);
  yv = cellfun (@(r) [r(2, :), NaN], rings, "uniformoutput", false);
  s.xv = [xv{:}](1:end-1);
  s.yv = [yv{:}](1:end-1);
  s.node = [rings{:}];
  edge = {};
  first = 0;
  for r = 1:numel (rings)
    n = columns (rings{r});
    edge{end + 1} = first + [1:n; [2:n 1]];
    first += n;
  endfor
  s.edge = [edge{:}];
endfunction

function c = circle (cx, cy, r, n)
  t = 2 * pi * (0:n-1) / n;
  c = [cx + r * cos(t); cy + r * sin(t)];
endfunction

## N points uniform over the bounding box grown by 10% on every side.
function [x, y] = uniform_points (s, N)
  lo = min (s.node, [], 2);
  hi = max (s.node, [], 2);
  pad = 0.1 * (hi - lo);
  x = lo(1) - pad(1) + (hi(1) - lo(1) + 2 * pad(1)) * rand (N, 1);
  y = lo(2) - pad(2) + (hi(2) - lo(2) + 2 * pad(2)) * rand (N, 1);
endfunction
