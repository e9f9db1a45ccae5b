## -- counts = softzone_demo ()
## -- counts = softzone_demo (png_file)
##
##   The toolbox at work, in text and one picture.
##
##   First it classifies a grid of points against a house-shaped polygon
##   with a diamond-shaped hole, once with inzone (the two rings separated by
##   NaN) and once with zonetest (vertices and an edge list), prints the
##   counts of both and returns inzone's (fields inside, boundary, outside).
##   Given png_file, it draws the points inside, on the boundary and outside
##   in three colours with the edges, through gnuplot, into that PNG file.
##
##   Then it integrates a histogram and a piecewise-linear soft density
##   times a normal density with softdens, and moments of them with
##   softstat, and prints each result, its error estimate and status beside
##   the closed-form value where one exists.
##
##   Last it puts softdens and softstat beside the exact integrals
##   softintegral, softmoment and softposterior on the same densities, each
##   against the closed form: Romberg's result with its error estimate, and
##   the exact integral with its error bound.
##
##   See also inzone, zonetest, softdens, softstat, softintegral,
##   softmoment, softposterior.
function counts = softzone_demo (png_file)
  [counts, pts] = classify_grid ();
  if (nargin >= 1 && ! isempty (png_file))
    draw_grid (png_file, counts, pts);
  endif
  printf ("\n");
  integrate_soft_densities ();
  compare_exact_integrals ();
endfunction

## The demo's polygon: vertices 1-5 the outer ring, 6-9 the hole.
function [node, edge] = house ()
  node = [0 6 6 3 0   3 4.5 3 1.5;
          0 0 4 6 4   1 2.5 4 2.5];
  edge = [1 2 3 4 5   6 7 8 9;
          2 3 4 5 1   7 8 9 6];
endfunction

## inzone and zonetest on a grid: the counts, and the grid with inzone's
## results.
function [counts, pts] = classify_grid ()
  [node, edge] = house ();
  [gx, gy] = meshgrid (-0.5:0.25:6.5);
  ## inzone: the rings one after the other, separated by NaN.
  xv = [node(1, 1:5), NaN, node(1, 6:9)];
  yv = [node(2, 1:5), NaN, node(2, 6:9)];
  [in, on] = inzone (gx, gy, xv, yv);
  ## zonetest: the points as one 2 x N array, the rings as an edge list.
  [zin, zon] = zonetest ([gx(:)'; gy(:)'], node, edge);

  counts = struct ("inside", nnz (in & ! on), "boundary", nnz (on), "outside", nnz (! in));
  pts = struct ("x", gx, "y", gy, "in", in, "on", on);
  printf ("A %d x %d grid of points against a polygon with a hole (two rings, %d vertices):\n",
          rows (gx), columns (gx), columns (node));
  printf ("  %-18s %8s %9s\n", "", "inzone", "zonetest");
  printf ("  %-18s %8d %9d\n", "inside", counts.inside, nnz (zin & ! zon));
  printf ("  %-18s %8d %9d\n", "on the boundary", counts.boundary, nnz (zon));
  printf ("  %-18s %8d %9d\n", "outside", counts.outside, nnz (! zin));
  printf ("  The two agree on every point of this grid: %s\n",
          ifelse_text (isequal (in(:)', zin) && isequal (on(:)', zon), "yes", "no"));
endfunction

function t = ifelse_text (cond, yes, no)
  if (cond)
    t = yes;
  else
    t = no;
  endif
endfunction

## The picture of the classification, through gnuplot into a PNG.
function draw_grid (png_file, counts, pts)
  [node, edge] = house ();
  X = [pts.x(:)'; pts.y(:)'];
  in = pts.in(:)';
  on = pts.on(:)';
  inside = in & ! on;

  ## Headless drawing through gnuplot, which writes the PNG itself: its
  ## advice to use another toolkit and print's note on a missing Ghostscript
  ## do not apply here.
  warning ("off", "Octave:gnuplot-graphics", "local");
  warning ("off", "print:nogs", "local");
  graphics_toolkit ("gnuplot");
  fig = figure ("visible", "off", "position", [0 0 760 800]);
  hold on;
  h = zeros (1, 4);
  h(1) = plot (X(1, ! in), X(2, ! in), "o", "markersize", 4,
               "color", [0.55 0.6 0.7], "markerfacecolor", [0.55 0.6 0.7]);
  h(2) = plot (X(1, inside), X(2, inside), "o", "markersize", 5,
               "color", [0.1 0.6 0.2], "markerfacecolor", [0.1 0.6 0.2]);
  h(3) = plot (X(1, on), X(2, on), "o", "markersize", 7,
               "color", [0.85 0.1 0.1], "markerfacecolor", [0.85 0.1 0.1]);
  ## All edges as one line, broken between edges by NaN.
  gap = NaN (1, columns (edge));
  ex = [node(1, edge(1, :)); node(1, edge(2, :)); gap];
  ey = [node(2, edge(1, :)); node(2, edge(2, :)); gap];
  h(4) = plot (ex(:), ey(:), "-", "color", [0 0 0], "linewidth", 2);
  hold off;
  axis ([-0.75 6.75 -0.75 6.75]);
  axis ("equal");
  labels = {sprintf("outside (%d)", counts.outside), ...
            sprintf("inside (%d)", counts.inside), ...
            sprintf("on the boundary (%d)", counts.boundary), "edges"};
  legend (h, labels, "location", "southoutside", "orientation", "horizontal");
  title ("inzone: points inside, on the boundary and outside a polygon with a hole");
  print (fig, png_file, "-dpngcairo", "-r96");
  close (fig);
  printf ("  picture: %s\n", png_file);
endfunction

## softdens and softstat against their closed forms.
function integrate_soft_densities ()
  AbsTol = 1e-9;
  RelTol = 1e-9;
  ## The modules' normal density divides by this stored value, not by
  ## sqrt(2*pi); the closed forms are scaled to match.
  kSqrtTwoPi = 2.5066283095076436;
  scale = sqrt (2 * pi) / kSqrtTwoPi;

  printf ("softdens and softstat, AbsTol = RelTol = %g (status 0: converged, 1: not converged after 20 stages)\n",
          AbsTol);
  printf ("  %-42s %18s %9s %6s %18s %9s\n", "integral", "result", "error est",
          "status", "closed form", "distance");
  ## One bin of height 0.05 on the grid -10, 10 (kind 3), so nearly all of
  ## N(0.3, 1) lies inside it: the integral is 0.05 up to the tails.
  report ("uniform: int s*phi", scale * pieces ([-10 10], 0, 0.05, 0.3, 1, 0),
          @() softdens (3, 2, [-10 20 10], 0.05, 0.3, 1, AbsTol, RelTol));
  report ("uniform: int x*s*phi", scale * pieces ([-10 10], 0, 0.05, 0.3, 1, 1),
          @() softstat (3, 2, [-10 20 10], 0.05, 0.3, 1, 1, 0, 1, AbsTol, RelTol));

  ## A histogram on explicit limits (kind 1), weighted by N(0.8, 0.5).
  Limi = [-1 0 0.5 1.5 3];
  Prob = [0.1 0.4 0.3 0.2];
  Mean = 0.8;
  C = 0.5;
  [m, c] = histogram_lines (Prob);
  report ("histogram: int s*phi", scale * pieces (Limi, m, c, Mean, C, 0),
          @() softdens (1, 5, Limi, Prob, Mean, C, AbsTol, RelTol));
  report ("histogram: int x*s*phi", scale * pieces (Limi, m, c, Mean, C, 1),
          @() softstat (1, 5, Limi, Prob, Mean, C, 1, 0, 1, AbsTol, RelTol));
  report ("histogram: int x^2*s*phi", scale * pieces (Limi, m, c, Mean, C, 2),
          @() softstat (1, 5, Limi, Prob, Mean, C, 1, 0, 2, AbsTol, RelTol));

  ## A piecewise-linear density on a regular grid (kind 4): limits 0, 0.5,
  ## ..., 3 and a value at each, weighted by N(1.2, 0.8).
  Grid = [0 0.5 3];
  Prob = [0 0.2 0.5 0.6 0.4 0.2 0];
  Mean = 1.2;
  C = 0.8;
  limits = Grid(1):Grid(2):Grid(3);
  [m, c] = linear_pieces (limits, Prob);
  report ("piecewise linear: int s*phi", scale * pieces (limits, m, c, Mean, C, 0),
          @() softdens (4, 7, Grid, Prob, Mean, C, AbsTol, RelTol));
  report ("piecewise linear: int x*s*phi", scale * pieces (limits, m, c, Mean, C, 1),
          @() softstat (4, 7, Grid, Prob, Mean, C, 1, 0, 1, AbsTol, RelTol));
  report ("piecewise linear: int sqrt(0.5*x+1)*s*phi", [],
          @() softstat (4, 7, Grid, Prob, Mean, C, 0.5, 1, 0.5, AbsTol, RelTol));
  report ("piecewise linear: int (0*x+1)^3*s*phi",
          softdens (4, 7, Grid, Prob, Mean, C, AbsTol, RelTol),
          @() softstat (4, 7, Grid, Prob, Mean, C, 0, 1, 3, AbsTol, RelTol));
  printf (["  The last line's reference is softdens itself: with As = 0 and bs = 1 the two agree bit for bit.\n", ...
           "  The error estimate is the size of the last extrapolation step. It presumes a smooth\n", ...
           "  integrand: a histogram's jumps and a linear density's kinks leave the true error\n", ...
           "  (the distance to the closed form) larger than the estimate.\n"]);
endfunction

## softdens and softstat beside softintegral, softmoment and softposterior,
## all against the closed form with the exact 1/sqrt(2*pi).
function compare_exact_integrals ()
  printf ("\nsoftdens and softstat beside the exact integrals (the closed form with the exact 1/sqrt(2*pi))\n");
  printf ("  %-42s %18s %9s %6s %18s %9s\n", "integral", "result", "est/bound",
          "status", "closed form", "distance");
  ## The histogram of softdens's help: five bins with masses 0.1, 0.2, 0.3,
  ## 0.25, 0.15, as heights, weighted by N(1.7, 0.3).
  L = [0 0.5 1.2 2 3.1 4];
  p = [0.1 0.2 0.3 0.25 0.15] ./ diff (L);
  [m, c] = histogram_lines (p);
  exact = pieces (L, m, c, 1.7, 0.3, 0);
  for tol = [1e-6 1e-9]
    report (sprintf ("histogram: softdens at %g", tol), exact,
            @() softdens (1, 6, L, p, 1.7, 0.3, tol, tol));
  endfor
  report ("histogram: softintegral", exact,
          @() softintegral ("histogram", L, p, 1.7, 0.3));
  exact2 = pieces (L, m, c, 1.7, 0.3, 2);
  report ("histogram: softstat x^2 at 1e-09", exact2,
          @() softstat (1, 6, L, p, 1.7, 0.3, 1, 0, 2, 1e-9, 1e-9));
  report ("histogram: softmoment x^2", exact2,
          @() softmoment ("histogram", L, p, 1.7, 0.3, 1, 0, 2));

  ## A piecewise-linear density, weighted by N(1.2, 0.5).
  Ll = [0 1 2.5 3];
  q = [0 0.8 0.3 0];
  [m, c] = linear_pieces (Ll, q);
  exact = pieces (Ll, m, c, 1.2, 0.5, 0);
  for tol = [1e-6 1e-9]
    report (sprintf ("linear: softdens at %g", tol), exact,
            @() softdens (2, 4, Ll, q, 1.2, 0.5, tol, tol));
  endfor
  report ("linear: softintegral", exact,
          @() softintegral ("linear", Ll, q, 1.2, 0.5));
  exact1 = pieces (Ll, m, c, 1.2, 0.5, 1);
  report ("linear: softstat x at 1e-09", exact1,
          @() softstat (2, 4, Ll, q, 1.2, 0.5, 1, 0, 1, 1e-9, 1e-9));
  report ("linear: softmoment x", exact1,
          @() softmoment ("linear", Ll, q, 1.2, 0.5, 1, 0, 1));
  ## The mean and variance of the density proportional to s*phi; the closed
  ## form of the variance about that mean, lines and normal shifted by it.
  mu = exact1 / exact;
  v = pieces (Ll - mu, m, c + m * mu, 1.2 - mu, 0.5, 2) / exact;
  [pmu, pv, ~, ~, err] = softposterior ("linear", Ll, q, 1.2, 0.5);
  report ("linear: softposterior mean", mu, @() deal (pmu, err.mean, 0));
  report ("linear: softposterior variance", v, @() deal (pv, err.variance, 0));
  printf (["  softdens's estimate is the size of Romberg's last step, which a histogram's jumps\n", ...
           "  and a linear density's kinks leave far below its true distance; the exact integrals'\n", ...
           "  bound is a bound, and their distance to the closed form lies within it (the closed\n", ...
           "  form is itself computed in double).\n"]);
endfunction

## Runs one integration and prints it beside its reference value and the
## distance to it.
function report (label, expected, integrate)
  [I, err, status] = integrate ();
  if (isempty (expected))
    printf ("  %-42s %18.15f %9.2e %6d %18s\n", label, I, err, status, "(no closed form)");
  else
    printf ("  %-42s %18.15f %9.2e %6d %18.15f %9.2e\n", label, I, err, status,
            expected, abs (I - expected));
  endif
endfunction

## A histogram as lines of slope 0.
function [m, c] = histogram_lines (Prob)
  m = zeros (size (Prob));
  c = Prob;
endfunction

## The lines through consecutive points (limits(k), Prob(k)).
function [m, c] = linear_pieces (limits, Prob)
  m = diff (Prob) ./ diff (limits);
  c = Prob(1:end-1) - m .* limits(1:end-1);
endfunction

## The sum over the intervals of int (m_k*x + c_k) * x^power * phi(x) dx, with
## phi the normal density of mean mu and variance C.
function total = pieces (limits, m, c, mu, C, power)
  total = 0;
  for k = 1:numel (m)
    a = limits(k);
    b = limits(k + 1);
    total += m(k) * normal_moment (a, b, mu, C, power + 1) ...
             + c(k) * normal_moment (a, b, mu, C, power);
  endfor
endfunction

## int_a^b x^n * phi(x) dx for n = 0, 1, 2, 3 in closed form.
function v = normal_moment (a, b, mu, C, n)
  s = sqrt (C);
  P = @(x) 0.5 * erfc (-(x - mu) / (s * sqrt (2)));
  phi = @(x) exp (-(x - mu) .^ 2 / (2 * C)) / (s * sqrt (2 * pi));
  F0 = P(b) - P(a);
  switch (n)
    case 0
      v = F0;
    case 1
      v = mu * F0 - C * (phi(b) - phi(a));
    case 2
      v = (mu^2 + C) * F0 - C * ((mu + b) * phi(b) - (mu + a) * phi(a));
    case 3
      g = @(x) (x .^ 2 + mu * x + mu ^ 2 + 2 * C) .* phi(x);
      v = (mu ^ 3 + 3 * mu * C) * F0 - C * (g(b) - g(a));
    otherwise
      error ("normal_moment: n must be 0 to 3");
  endswitch
endfunction

%!test
%! ## The counts, without the picture; inzone's equal inpolygon's over the
%! ## two rings (the drawing is demo.tst's business in the source tree).
%! out = evalc ("counts = softzone_demo ();");
%! [gx, gy] = meshgrid (-0.5:0.25:6.5);
%! [in_outer, on_outer] = inpolygon (gx, gy, [0 6 6 3 0], [0 0 4 6 4]);
%! [in_hole, on_hole] = inpolygon (gx, gy, [3 4.5 3 1.5], [1 2.5 4 2.5]);
%! on = on_outer | on_hole;
%! in = xor (in_outer, in_hole) | on;
%! assert ([counts.inside, counts.boundary, counts.outside], [nnz(in & ! on), nnz(on), nnz(! in)]);
%! assert (! isempty (strfind (out, "agree on every point of this grid: yes")));

%!demo
%! softzone_demo ();
