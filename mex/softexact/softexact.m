% -- [value, bound, status] = softexact (op, shape, grid, limits, values, ...
%        Mean, C, As, bs, p, AbsTol, RelTol)
%
%   Engine of softintegral, softmoment and softposterior.
%
%   The compiled part of the exact soft-data integrals. Call softintegral,
%   softmoment or softposterior instead: they check the arguments, report bad
%   input with identifiers, broadcast Mean, C, As, bs and p, shape the
%   results and warn when a tolerance is not met.
%
%   op is 1 (normalising integral), 2 (moment of (As*x + bs)^p) or 3 (mass,
%   mean and variance: results with 3 rows); shape is 1 (histogram) or 2
%   (piecewise linear); grid is 0 (explicit limits) or 1 (first, step,
%   last). Mean and C (and for op 2 As, bs and p) hold N values each or one;
%   the results are 1 x N (3 x N for op 3). Bad input ends the call with a
%   message "softexact: ...".
%
%   See also: softintegral, softmoment, softposterior.

%!test
%! ## One bin of height 1 on [0, 1] under N(0, 1): Phi(1) - Phi(0).
%! [v, b, s] = softexact (1, 1, 0, [0 1], 1, 0, 1, 0, 0, 0, 1e-300, 1e-10);
%! assert (s, 0);
%! assert (abs (v - 0.5 * erf (1 / sqrt (2))) <= b);
%!error <softexact requires 12 input arguments> softexact (1)
