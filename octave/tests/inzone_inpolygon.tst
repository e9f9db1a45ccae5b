## inzone against GNU Octave's own inpolygon, bit for bit, on three kinds of
## input: random rings (with points at their vertices and along their
## edges), lattice shapes with points on a half-step grid (so points fall on
## vertices and edges and rays run along edges), and real country borders
## from GMT's DCW data (gmt coast -E<code> -M). Each ring alone goes to both
## functions; the rings of a shape together, separated by NaN, go to inzone
## and are compared with inpolygon's results per ring combined (on where any
## ring has the point on it, in where on or inside an odd number of rings).
## Each block prints what it compared.

## Compares one call of each, fails at the first difference, and returns
## inpolygon's results.
%!function [in, on] = same_as_inpolygon (what, x, y, xv, yv)
%!  [in, on] = inpolygon (x, y, xv, yv);
%!  [in2, on2] = inzone (x, y, xv, yv);
%!  bad = find (in != in2 | on != on2, 1);
%!  assert (isempty (bad), "%s: point %d (%.17g, %.17g): inpolygon %d %d, inzone %d %d",
%!          what, bad, x(bad), y(bad), in(bad), on(bad), in2(bad), on2(bad));
%!  assert (isequal (class (in2), class (on2), "logical") && isequal (size (in2), size (x)));
%!endfunction

## The rings of a shape, each alone and all together; returns the number of
## points compared in all.
%!function n = same_over_rings (what, x, y, rings)
%!  anyon = false (size (x));
%!  odd = false (size (x));
%!  n = 0;
%!  for r = 1:numel (rings)
%!    [in, on] = same_as_inpolygon (sprintf ("%s, ring %d", what, r), x, y,
%!                                  rings{r}(1, :), rings{r}(2, :));
%!    n += numel (x);
%!    anyon |= on;
%!    odd = xor (odd, in);
%!  endfor
%!  joined = cellfun (@(r) [r, [NaN; NaN]], rings, "uniformoutput", false);
%!  joined = [joined{:}];
%!  [in, on] = inzone (x, y, joined(1, :), joined(2, :));
%!  assert (isequal (on, anyon) && isequal (in, anyon | odd), "%s: the rings together differ", what);
%!  n += numel (x);
%!endfunction

## Points for a set of rings: uniform over the bounding box grown by a tenth,
## some vertices, some edge midpoints, and some vertices moved by a few units
## in the last place.
%!function [x, y] = points_for (rings, nrand, nsome)
%!  v = [rings{:}];
%!  lo = min (v, [], 2);
%!  hi = max (v, [], 2);
%!  pad = 0.1 * (hi - lo) + eps;
%!  x = lo(1) - pad(1) + (hi(1) - lo(1) + 2 * pad(1)) * rand (1, nrand);
%!  y = lo(2) - pad(2) + (hi(2) - lo(2) + 2 * pad(2)) * rand (1, nrand);
%!  nxt = cellfun (@(r) r(:, [2:end 1]), rings, "uniformoutput", false);
%!  w = [nxt{:}];
%!  k = randi (columns (v), 1, nsome);
%!  m = randi (columns (v), 1, nsome);
%!  j = randi (columns (v), 1, nsome);
%!  wobble = (randi (7, 2, nsome) - 4) .* eps (v(:, j));
%!  x = [x, v(1, k), (v(1, m) + w(1, m)) / 2, v(1, j) + wobble(1, :)];
%!  y = [y, v(2, k), (v(2, m) + w(2, m)) / 2, v(2, j) + wobble(2, :)];
%!endfunction

%!test
%! rand ("state", 13);
%! randn ("state", 13);
%! shapes = 0; rings = 0; vertices = 0; points = 0;
%! for trial = 1:300
%!   ## One to three rings of 1 to 200 vertices each, at scales from 1e-3 to
%!   ## 1e6: normal clouds (self-crossing rings) and star-shaped ones.
%!   scale = 10 ^ randi ([-3 6]);
%!   parts = cell (1, randi (3));
%!   for r = 1:numel (parts)
%!     n = randi (200);
%!     if (rand () < 0.5)
%!       parts{r} = scale * randn (2, n);
%!     else
%!       t = sort (2 * pi * rand (1, n));
%!       rho = scale * (0.5 + rand (1, n));
%!       parts{r} = [rho .* cos(t); rho .* sin(t)] + scale * randn (2, 1);
%!     endif
%!     vertices += n;
%!   endfor
%!   [x, y] = points_for (parts, 200, 40);
%!   points += same_over_rings (sprintf ("random shape %d", trial), x, y, parts);
%!   shapes += 1;
%!   rings += numel (parts);
%! endfor
%! printf ("random rings: %d shapes, %d rings, %d vertices, %d point comparisons, 0 differences\n",
%!         shapes, rings, vertices, points);

%!test
%! rand ("state", 17);
%! [gx, gy] = meshgrid (-5:0.5:5);
%! gx = gx(:)';
%! gy = gy(:)';
%! shapes = 0; rings = 0; points = 0;
%! for trial = 1:300
%!   ## Integer vertices: rectangles, lattice walks and random polygons, one
%!   ## to three rings; holes arise where rings nest.
%!   parts = cell (1, randi (3));
%!   for r = 1:numel (parts)
%!     switch (mod (trial + r, 3))
%!       case 0
%!         a = sort (randi ([-4 4], 2, 2), 2);
%!         parts{r} = [a(1, [1 2 2 1]); a(2, [1 1 2 2])];
%!       case 1
%!         steps = [1 0; 0 1; -1 0; 0 -1; 1 1; -1 1](randi (6, 1, randi ([2 12])), :)';
%!         parts{r} = cumsum ([randi([-3 3], 2, 1), steps], 2);
%!       otherwise
%!         parts{r} = randi ([-4 4], 2, randi ([1 12]));
%!     endswitch
%!   endfor
%!   points += same_over_rings (sprintf ("lattice shape %d", trial), gx, gy, parts);
%!   shapes += 1;
%!   rings += numel (parts);
%! endfor
%! printf ("lattice shapes: %d shapes, %d rings, %d point comparisons on a %d-point grid, 0 differences\n",
%!         shapes, rings, points, numel (gx));

## Country borders in degrees, from GMT's DCW data (Debian gmt, gmt-dcw):
## islands, enclaves (Switzerland's, Italy's San Marino and Vatican), Lesotho
## inside South Africa, and long coasts.
%!test
%! rand ("state", 19);
%! codes = {"CH", "IT", "ZA", "LS", "AT", "BE", "FR", "HR", "GR", "NZ", "IE", "IS", "NO"};
%! work = tempname ();
%! mkdir (work);
%! unwind_protect
%!   rings = 0; vertices = 0; points = 0;
%!   for c = 1:numel (codes)
%!     ## gmt writes a history file into its working directory.
%!     [status, out] = system (sprintf ("cd '%s' && gmt coast -E%s -M", work, codes{c}));
%!     assert (status == 0, "gmt coast -E%s -M failed", codes{c});
%!     v = sscanf (regexprep (out, '^>[^\n]*', "NaN NaN", "lineanchors"), "%f");
%!     v = reshape (v, 2, []);
%!     cut = [0, find(isnan (v(1, :))), columns(v) + 1];
%!     parts = {};
%!     for k = 1:numel (cut) - 1
%!       if (cut(k + 1) - cut(k) > 1)
%!         parts{end + 1} = v(:, cut(k) + 1:cut(k + 1) - 1);
%!       endif
%!     endfor
%!     assert (numel (parts) > 0, "no border for %s", codes{c});
%!     [x, y] = points_for (parts, 1500, 500);
%!     points += same_over_rings (codes{c}, x, y, parts);
%!     rings += numel (parts);
%!     vertices += sum (cellfun (@columns, parts));
%!   endfor
%! unwind_protect_cleanup
%!   confirm_recursive_rmdir (false, "local");
%!   rmdir (work, "s");
%! end_unwind_protect
%! printf ("country borders (%s): %d rings, %d vertices, %d point comparisons, 0 differences\n",
%!         strjoin (codes, " "), rings, vertices, points);
