% -- [value, bound, status, fault] = softexact (op, kind, limits, values, ...
%        Mean, C, AbsTol, RelTol)
% -- [value, bound, status, fault] = softexact (2, kind, limits, values, ...
%        Mean, C, As, bs, p, AbsTol, RelTol)
% -- [mu, v, I, status, bmu, bv, bI, fault] = softexact (3, kind, limits, ...
%        values, Mean, C, AbsTol, RelTol)
%
%   Engine of softintegral, softmoment and softposterior.
%
%   The compiled part of the exact soft-data integrals. Call softintegral,
%   softmoment or softposterior instead: they take name-value options,
%   convert arguments of other numeric classes, broadcast arrays of more
%   than two dimensions, report bad input with identifiers and warn when a
%   tolerance is not met.
%
%   op is 1 (normalising integral), 2 (moment of (As*x + bs)^p) or 3 (mean,
%   variance and mass of the density proportional to s * phi, the status
%   the largest of the three, then their bounds). kind holds the character
%   codes of the kind's name, double('histogram') and so on. limits, values,
%   Mean, C (and As, bs, p) are real full double arrays; Mean, C, As, bs and
%   p are matrices whose rows and columns each agree or are 1, and the
%   results have the broadcast's rows and columns. One call checks every
%   argument by the same rules as the functions above; when fault is asked
%   for, a broken rule comes back in it as the character codes of
%   "<identifier> <message>" (empty when none is broken, the other results
%   empty otherwise), and when it is not, the call ends with the message
%   "softexact: ...".
%
%   See also: softintegral, softmoment, softposterior.

%!test
%! ## One bin of height 1 on [0, 1] under N(0, 1): Phi(1) - Phi(0).
%! [v, b, s] = softexact (1, double ("histogram"), [0 1], 1, 0, 1, 1e-300, 1e-10);
%! assert (s, 0);
%! assert (abs (v - 0.5 * erf (1 / sqrt (2))) <= b);
%!test
%! ## A broken rule comes back in the fault result when it is asked for.
%! [v, b, s, fault] = softexact (1, double ("histogram"), [1 0], 1, 0, 1, 1e-300, 1e-10);
%! assert (isempty (v) && isempty (b) && isempty (s));
%! assert (! isempty (fault));
%!error <softexact\(1 or 3, ...\) takes 8 arguments> softexact (1)
