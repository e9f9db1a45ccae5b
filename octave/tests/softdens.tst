## softdens through GNU Octave: the argument checks and their messages in
## order, the integer conversions, zero to three requested outputs, and the
## integrals against closed forms and against Octave's quadgk.

%!shared kSqrtTwoPi, scale
%! kSqrtTwoPi = 2.5066283095076436;
%! scale = sqrt (2 * pi) / kSqrtTwoPi;

## The argument and result counts come first.
%!test
%! args = soft_arguments ("softdens");
%! for n = [0 1 7 9]
%!   list = [args, {0}](1:n);
%!   assert (message_of (@() softdens (list{:})),
%!           "softdens: softdens requires 8 input arguments");
%! endfor
%! [msg, id] = message_of (@() softdens ());
%! assert ({msg, id}, {"softdens: softdens requires 8 input arguments", "softzone:softdens:inputCount"});
%!error <^softdens: softdens requires 3 output argument$> [a, b, c, d] = softdens (soft_arguments ("softdens"){:});
%!error id=softzone:softdens:outputCount [a, b, c, d] = softdens (soft_arguments ("softdens"){:});
%!error <^softdens: softdens requires 8 input arguments$> [a, b, c, d] = softdens (1, 2, 3);

## Each bad argument and its message and identifier; the first failing check
## wins.
%!test
%! cases = soft_density_error_cases ();
%! for k = 1:rows (cases)
%!   args = soft_arguments ("softdens", cases{k, 1});
%!   [got, id] = message_of (@() softdens (args{:}));
%!   assert (strcmp (got, ["softdens: " cases{k, 2}]), "case %d: got \"%s\", expected \"%s\"",
%!           k, got, cases{k, 2});
%!   assert (strcmp (id, soft_rule_id ("softdens", cases{k, 2})), "case %d: identifier %s", k, id);
%! endfor

## Zero, one, two and three requested outputs: the same values, as 1 x 1
## real doubles; the status is 0 or 1.
%!test
%! args = soft_arguments ("softdens");
%! [I, err, status] = softdens (args{:});
%! assert ({class(I), size(I), isreal(I)}, {"double", [1 1], true});
%! assert (err >= 0);
%! assert (any (status == [0 1]));
%! softdens (args{:});
%! assert (ans, I);
%! assert (softdens (args{:}), I);
%! [I2, err2] = softdens (args{:});
%! assert ([I2, err2], [I, err]);

## Inputs the checks let through: integer conversions by truncation, Nl up
## to 101, a grid that is exact up to rounding, tolerances beyond their
## first element.
%!test
%! ref = @(varargin) nthargout (1:3, @softdens, varargin{:});
%! pairs = {
%!   {1, 2.7, [0 1], 0.5, 0.5, 1, 1e-9, 1e-9},     {1, 2, [0 1], 0.5, 0.5, 1, 1e-9, 1e-9};
%!   {4.9, 3, [0 1 2], [0 1 0], 1, 1, 1e-9, 1e-9}, {4, 3, [0 1 2], [0 1 0], 1, 1, 1e-9, 1e-9};
%!   {[3 9 9], 3, [0 1 2], [1 2], 1, 1, 1e-9, 1e-9}, {3, 3, [0 1 2], [1 2], 1, 1, 1e-9, 1e-9};
%!   {2, 101.9, 0:100, ones(1, 101), 50, 9, 1e-9, 1e-9}, {2, 101, 0:100, ones(1, 101), 50, 9, 1e-9, 1e-9};
%!   {1, 4, 0:3, [1 2 3], 1.5, 1, [1e-9 5 5], [1e-9; -1]}, {1, 4, 0:3, [1 2 3], 1.5, 1, 1e-9, 1e-9};
%! };
%! for k = 1:rows (pairs)
%!   got = ref (pairs{k, 1}{:});
%!   want = ref (pairs{k, 2}{:});
%!   assert (isequal (got, want), "pair %d", k);
%! endfor
%! ## A grid whose last limit is first + (Nl-1)*step only up to rounding, the
%! ## largest Nl, and a histogram of one limit (no bin) all pass.
%! passing = {
%!   {3, 4, [0 0.1 0.3], [1 2 3], 0.2, 1, 1e-9, 1e-9};
%!   {1, 101, 0:100, ones(1, 100), 50, 9, 1e-9, 1e-9};
%!   {3, 1, [2 1 2], zeros(1, 0), 0, 1, 1e-9, 1e-9};
%! };
%! for k = 1:numel (passing)
%!   [I, err, status] = softdens (passing{k}{:});
%!   assert (isfinite (I) && err >= 0 && any (status == [0 1]), "passing %d", k);
%! endfor

## Closed forms. A uniform density well around the normal factor gives its
## height times sqrt(2*pi)/kSqrtTwoPi, in each of the four kinds; a normal
## factor far outside the support gives exactly 0.
%!test
%! h = 0.05;
%! uniform = {
%!   {1, 2, [-10 10], h};
%!   {2, 2, [-10 10], [h h]};
%!   {3, 2, [-10 20 10], h};
%!   {4, 5, [-10 5 10], h * ones(1, 5)};
%!   {1, 5, [-10 -1 0 1 10], [h h h h]};
%! };
%! for k = 1:numel (uniform)
%!   [I, err, status] = softdens (uniform{k}{:}, 0.3, 1, 1e-12, 1e-12);
%!   assert (status, 0);
%!   assert (abs (I - h * scale) < 1e-11, "density %d: %.17g", k, I);
%!   assert (abs (h - I) > 1e-10);
%!   assert (err <= 1e-12 || err <= 1e-12 * abs (I));
%! endfor
%! [I, err, status] = softdens (1, 3, [0 1 2], [1 2], 100, 0.01, 0, 0);
%! assert ([I, err, status], [0 0 0]);

## A histogram and a piecewise-linear density against their closed forms
## with the exact normal density; the jumps and kinks leave errors well above
## the estimate but far below a wrong bin's.
%!test
%! P = @(x, mu, C) 0.5 * erfc (-(x - mu) / sqrt (2 * C));
%! phi = @(x, mu, C) exp (-(x - mu) .^ 2 / (2 * C)) / sqrt (2 * pi * C);
%! L = [-1 0 0.5 1.5 3];
%! bins = [0.1 0.4 0.3 0.2];
%! want = scale * sum (bins .* (P (L(2:end), 0.8, 0.5) - P (L(1:end-1), 0.8, 0.5)));
%! [I, ~, status] = softdens (1, 5, L, bins, 0.8, 0.5, 1e-9, 1e-9);
%! assert (status, 0);
%! assert (I, want, 1e-6);
%! ## The line 2x on [0, 1]: int 2x phi = 2 (mu dP - C dphi).
%! mu = 0.4;
%! C = 0.3;
%! want = scale * 2 * (mu * (P (1, mu, C) - P (0, mu, C)) - C * (phi (1, mu, C) - phi (0, mu, C)));
%! [I, ~, status] = softdens (2, 2, [0 1], [0 2], mu, C, 1e-12, 1e-12);
%! assert (status, 0);
%! assert (I, want, 1e-11);

## Against Octave's adaptive quadrature of the same integrand, with the
## density's limits as breakpoints.
%!test
%! g = @(x, mu, C) exp (-(x - mu) .^ 2 / (2 * C)) / (sqrt (C) * kSqrtTwoPi);
%! cases = {
%!   {2, 4, [0 1 2.5 4], [0 0.9 0.4 0], 2.2, 0.6},  @(x) interp1 ([0 1 2.5 4], [0 0.9 0.4 0], x);
%!   {4, 5, [1 0.5 3], [0 0.3 0.9 0.1 0.2], 2.2, 0.6}, @(x) interp1 (1:0.5:3, [0 0.3 0.9 0.1 0.2], x);
%!   {2, 3, [-1 0 2], [0.2 0.6 0.1], 0.1, 2}, @(x) interp1 ([-1 0 2], [0.2 0.6 0.1], x);
%! };
%! for k = 1:rows (cases)
%!   c = cases{k, 1};
%!   s = cases{k, 2};
%!   if (c{1} == 4)
%!     breaks = c{3}(1):c{3}(2):c{3}(3);
%!   else
%!     breaks = c{3};
%!   endif
%!   want = quadgk (@(x) s(x) .* g(x, c{5}, c{6}), breaks(1), breaks(end),
%!                  "Waypoints", breaks(2:end-1), "AbsTol", 1e-14, "RelTol", 1e-12);
%!   [I, ~, status] = softdens (c{:}, 1e-10, 1e-10);
%!   assert (status, 0);
%!   assert (abs (I - want) < 1e-7, "case %d: %.17g against %.17g", k, I, want);
%! endfor

## Edge cases of the quadrature: an empty support, a variance that is no
## variance, tolerances that never pass.
%!test
%! [I, err, status] = softdens (1, 1, 2, zeros (1, 0), 0, 1, 0, 0);
%! assert ([I, err, status], [0 0 0]);
%! [I, err, status] = softdens (2, 1, 2, 7, 0, 1, 0, 0);
%! assert ([I, err, status], [0 0 0]);
%! for C = [0, -1, NaN]
%!   [I, err, status] = softdens (1, 4, 0:3, [1 1 1], 1.5, C, 1e-9, 1e-9);
%!   assert (isnan (I) && status == 1, "C = %g", C);
%! endfor
%! [I, err, status] = softdens (2, 3, [0 1 2], [0 1 0], 1, 1, -1, -1);
%! assert (status, 1);
%! assert (isfinite (I) && err >= 0);
%! [I, err, status] = softdens (2, 3, [0 1 2], [0 1 0], 1, 1, 0, 0);
%! assert (status, double (err != 0));

## The module keeps nothing from one call to the next.
%!test
%! args = soft_arguments ("softdens");
%! [a1, b1, c1] = softdens (args{:});
%! softdens (4, 3, [0 1 2], [0 1 0], 1, 1, 1e-9, 1e-9);
%! message_of (@() softdens (1, 4, [0 1 2 3], [1 2], 1, 1, 1, 1));
%! [a2, b2, c2] = softdens (args{:});
%! assert ([a2, b2, c2], [a1, b1, c1]);
