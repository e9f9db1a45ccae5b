## -*- texinfo -*-
## @deftypefn {} {@var{counts} =} softzone_demo (@var{png_file})
## The toolbox at work.
##
## First it classifies a grid of points against a house-shaped polygon with a
## diamond-shaped hole, given as @code{node} and @code{edge}; it draws the
## points inside, on the boundary and outside in three colours with the edges,
## writes the picture to @var{png_file} and prints the counts, which it also
## returns (fields @code{inside}, @code{boundary}, @code{outside}).
##
## Then it integrates a histogram and a piecewise-linear soft density times a
## normal density with @code{softdens}, and moments of them with
## @code{softstat}, and prints each result, its error estimate and status
## beside the closed-form value where one exists.
##
## Last it puts @code{softdens} and @code{softstat} beside the exact integrals
## @code{softintegral}, @code{softmoment} and @code{softposterior} on the
## same densities, each against the closed form: Romberg's result with its
## error estimate, and the exact integral with its error bound.
## @end deftypefn
function counts = softzone_demo (png_file)
  if (nargin < 1)
    png_file = fullfile (pwd (), "zonetest_demo.png");
  endif
  counts = classify_grid (png_file);
  integrate_soft_densities ();
  compare_exact_integrals ();
endfunction

## zonetest on a grid, the picture and the counts.
function counts = classify_grid (png_file)
  ## Vertices 1-5: the outer ring; 6-9: the hole.
  node = [0 6 6 3 0   3 4.5 3 1.5;
          0 0 4 6 4   1 2.5 4 2.5];
  edge = [1 2 3 4 5   6 7 8 9;
          2 3 4 5 1   7 8 9 6];
  [gx, gy] = meshgrid (-0.5:0.25:6.5);
  X = [gx(:)'; gy(:)'];
  [in, on] = zonetest (X, node, edge);

  inside = in & ! on;
  counts = struct ("inside", nnz (inside), "boundary", nnz (on),
                   "outside", nnz (! in));

  printf ("zonetest: %d grid points against a polygon with a hole (%d vertices, %d edges)\n",
          columns (X), columns (node), columns (edge));
  printf ("  inside             %4d\n", counts.inside);
  printf ("  on the boundary    %4d\n", counts.boundary);
  printf ("  outside            %4d\n", counts.outside);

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
  title ("zonetest: points inside, on the boundary and outside a polygon with a hole");
  print (fig, png_file, "-dpngcairo", "-r96");
  close (fig);
  printf ("  picture: %s\n\n", png_file);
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
