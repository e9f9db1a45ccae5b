## softstat through GNU Octave: the argument checks and their messages in
## order, zero to three requested outputs, agreement with softdens when the
## power factor is 1, the moments of a uniform density, the rules of the real
## power, and the integrals against Octave's quadgk.

%!shared kSqrtTwoPi, scale
%! kSqrtTwoPi = 2.5066283095076436;
%! scale = sqrt (2 * pi) / kSqrtTwoPi;

## The argument and result counts come first.
%!test
%! args = soft_arguments ("softstat");
%! for n = [0 1 8 10 12]
%!   list = [args, {0}](1:n);
%!   assert (message_of (@() softstat (list{:})),
%!           "softstat: softstat requires 11 input arguments");
%! endfor
%!error <^softstat: softstat requires 3 output argument$> [a, b, c, d] = softstat (soft_arguments ("softstat"){:});
%!error <^softstat: softstat requires 11 input arguments$> [a, b, c, d] = softstat (1);
%!error id=softzone:softstat:inputCount softstat (1);
%!error id=softzone:softstat:outputCount [a, b, c, d] = softstat (soft_arguments ("softstat"){:});

## The checks softstat shares with softdens, then those of the power factor,
## in order.
%!test
%! power = {
%!   struct("As", [1 2]),                        "As must a scalar";
%!   struct("As", [1; 2]),                       "As must a scalar";
%!   struct("bs", []),                           "bs must a scalar";
%!   struct("p", [1 2]),                         "p must a scalar";
%!   struct("Mean", [1 2], "p", [1 2]),          "Mean must be a scalar";
%!   struct("C", [], "As", []),                  "C must a scalar";
%!   struct("As", [], "p", int8(1)),             "As must a scalar";
%!   struct("p", [1 2], "Limi", single([0 1 2 3])), "p must a scalar";
%!   struct("C", int16(1), "As", true),          "C must be a real double array";
%!   struct("As", true),                         "As must be a real double array";
%!   struct("bs", "b"),                          "bs must be a real double array";
%!   struct("p", complex(2, 0)),                 "p must be a real double array";
%!   struct("p", sparse(2)),                     "p must be a real double array";
%!   struct("p", int8(2), "AbsTol", []),         "p must be a real double array";
%!   struct("As", [1 2], "AbsTol", []),          "As must a scalar";
%! };
%! cases = [soft_density_error_cases(); power];
%! for k = 1:rows (cases)
%!   args = soft_arguments ("softstat", cases{k, 1});
%!   [got, id] = message_of (@() softstat (args{:}));
%!   assert (strcmp (got, ["softstat: " cases{k, 2}]), "case %d: got \"%s\", expected \"%s\"",
%!           k, got, cases{k, 2});
%!   assert (strcmp (id, soft_rule_id ("softstat", cases{k, 2})), "case %d: identifier %s", k, id);
%! endfor

## Zero, one, two and three requested outputs: the same values, as 1 x 1
## real doubles.
%!test
%! args = soft_arguments ("softstat", struct ("As", 1, "bs", 0.5, "p", 2));
%! [I, err, status] = softstat (args{:});
%! assert ({class(I), size(I), isreal(I)}, {"double", [1 1], true});
%! assert (err >= 0);
%! assert (any (status == [0 1]));
%! softstat (args{:});
%! assert (ans, I);
%! assert (softstat (args{:}), I);
%! [I2, err2] = softstat (args{:});
%! assert ([I2, err2], [I, err]);

## With As = 0 and bs = 1 the power factor is exactly 1 for any p (0^0 and
## 1^p alike): the three results are softdens's, bit for bit.
%!test
%! densities = {
%!   {1, 4, [1 2 2.5 4], [0.3 0.9 0.1], 2.2, 0.6, 1e-9, 1e-7};
%!   {2, 4, [1 2 2.5 4], [0 0.9 0.4 0], 2.2, 0.6, 1e-12, 1e-12};
%!   {3, 5, [1 0.5 3], [0.3 0.9 0.1 0.2], 2.2, 0.6, 0, 0};
%!   {4, 5, [1 0.5 3], [0 0.3 0.9 0.1 0.2], 2.2, 0.6, 1e-9, 1e-7};
%!   {2, 3, [-1 0 2], [0.2 0.6 0.1], 0.1, 2, -1, -1};
%!   {1, 3, [0 1 2], [1 2], 1, -1, 1e-9, 1e-9};
%! };
%! for k = 1:numel (densities)
%!   d = densities{k};
%!   want = nthargout (1:3, @softdens, d{:});
%!   for p = [0 1 2.5 -3 NaN]
%!     got = nthargout (1:3, @softstat, d{1:6}, 0, 1, p, d{7:8});
%!     assert (isequaln (got, want), "density %d, p = %g", k, p);
%!   endfor
%! endfor
%! ## 0^0 = 1 as well.
%! d = densities{1};
%! assert (isequal (nthargout (1:3, @softstat, d{1:6}, 0, 0, 0, d{7:8}),
%!                  nthargout (1:3, @softdens, d{:})));

## The moments of a uniform density of height h well around the normal
## factor: h*Mean and h*(Mean^2 + C), times sqrt(2*pi)/kSqrtTwoPi.
%!test
%! h = 0.05;
%! Mean = 1.3;
%! C = 0.7;
%! for kind = {{1, 2, [-10 10], h}, {3, 2, [-10 20 10], h}, {4, 3, [-10 10 10], [h h h]}}
%!   d = kind{1};
%!   [I1, ~, s1] = softstat (d{:}, Mean, C, 1, 0, 1, 1e-12, 1e-12);
%!   [I2, ~, s2] = softstat (d{:}, Mean, C, 1, 0, 2, 1e-12, 1e-12);
%!   assert ([s1, s2], [0 0]);
%!   assert (abs (I1 - h * Mean * scale) < 1e-11, "kind %d: %.17g", d{1}, I1);
%!   assert (abs (I2 - h * (Mean^2 + C) * scale) < 1e-11, "kind %d: %.17g", d{1}, I2);
%! endfor

## Against Octave's adaptive quadrature of the same integrand: real powers
## (p = 0.5 is used as it is, not truncated), negative and whole powers.
%!test
%! g = @(x, mu, C) exp (-(x - mu) .^ 2 / (2 * C)) / (sqrt (C) * kSqrtTwoPi);
%! lin = @(L, P) @(x) interp1 (L, P, x);
%! cases = {
%!   {2, 4, [1 2 2.5 4], [0 0.9 0.4 0], 2.2, 0.6, 1, 1, 0.5},    lin([1 2 2.5 4], [0 0.9 0.4 0]), [1 2 2.5 4];
%!   {4, 5, [1 0.5 3], [0 0.3 0.9 0.1 0.2], 2.2, 0.6, -1, 5, -1.5}, lin(1:0.5:3, [0 0.3 0.9 0.1 0.2]), 1:0.5:3;
%!   {2, 3, [-1 0 2], [0.2 0.6 0.1], 0.1, 2, 0.5, 1, 3},         lin([-1 0 2], [0.2 0.6 0.1]), [-1 0 2];
%!   {2, 2, [0 1], [1 1], 0.5, 1, 1, -5, 3},                     @(x) ones (size (x)), [0 1];
%!   {2, 2, [0 1], [1 1], 0.5, 1, 1, -5, -2},                    @(x) ones (size (x)), [0 1];
%! };
%! for k = 1:rows (cases)
%!   c = cases{k, 1};
%!   s = cases{k, 2};
%!   breaks = cases{k, 3};
%!   f = @(x) (c{7} * x + c{8}) .^ c{9} .* s(x) .* g(x, c{5}, c{6});
%!   want = quadgk (f, breaks(1), breaks(end), "Waypoints", breaks(2:end-1),
%!                  "AbsTol", 1e-14, "RelTol", 1e-12);
%!   [I, ~, status] = softstat (c{:}, 1e-10, 1e-10);
%!   assert (status, 0);
%!   assert (abs (I - want) < 1e-7 * max (1, abs (want)), "case %d: %.17g against %.17g", k, I, want);
%! endfor
%! ## p = 0.5 differs from p = 0 and p = 1.
%! d = cases{1, 1};
%! I = cellfun (@(p) softstat (d{1:8}, p, 1e-10, 1e-10), {0, 0.5, 1});
%! assert (I(1) != I(2) && I(2) != I(3));

## The real power where As*x + bs <= 0: a negative base with a fractional
## power, and a zero base with a negative power, give a non-finite integral
## and status 1.
%!test
%! [I, ~, status] = softstat (2, 2, [0 1], [1 1], 0.5, 1, 1, -5, 0.5, 1e-9, 1e-9);
%! assert (isnan (I) && status == 1);
%! [I, ~, status] = softstat (2, 2, [0 1], [1 1], 0.5, 1, 1, 0, -1, 1e-9, 1e-9);
%! assert (! isfinite (I) && status == 1);

## The module keeps nothing from one call to the next.
%!test
%! args = soft_arguments ("softstat", struct ("As", 2, "bs", 1, "p", 1.5));
%! [a1, b1, c1] = softstat (args{:});
%! softstat (4, 3, [0 1 2], [0 1 0], 1, 1, 1, 0, 3, 1e-9, 1e-9);
%! message_of (@() softstat (1, 4, [0 1 2 3], [1 2], 1, 1, 1, 1, 1, 1, 1));
%! [a2, b2, c2] = softstat (args{:});
%! assert ([a2, b2, c2], [a1, b1, c1]);
