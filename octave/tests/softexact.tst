## softintegral, softmoment and softposterior over the softexact engine: every
## bad input gets its identifier and the engine's own text (a direct call of
## the engine with the same input names the same rule), the tests and demos
## of the three help files pass, and broadcasting gives the values of a loop.

%!function check_rule (id, varargin)
%!  try
%!    softintegral (varargin{:});
%!    error ("no error for %s", id);
%!  catch err
%!    assert (err.identifier, ["softzone:" id]);
%!    text = regexprep (err.message, '^softintegral: ', '');
%!  end_try_catch
%!  ## The engine names the same rule in the same words, in its fault result
%!  ## and, when that is not asked for, in its error.
%!  [kind, limits, values, Mean, C] = varargin{1:5};
%!  if (ischar (kind))
%!    [v, e, s, fault] = softexact (1, double (kind), double (limits), double (values), Mean, C, 0, 0);
%!    assert (char (fault), ["softzone:" id " " text]);
%!    assert (isempty (v));
%!    try
%!      softexact (1, double (kind), double (limits), double (values), Mean, C, 0, 0);
%!      error ("the engine took the input of %s", id);
%!    catch err2
%!      assert (err2.message, ["softexact: " text]);
%!    end_try_catch
%!  endif
%!endfunction

%!test check_rule ("limitsCount", "histogram", 0, zeros (1, 0), 0, 1)
%!test check_rule ("valuesCount", "histogram", [0 1], [1 2], 0, 1)
%!test check_rule ("valuesCount", "linear", [0 1 2], [1 2], 0, 1)
%!test check_rule ("limitsCount", "histogram grid", [0 1], 1, 0, 1)
%!test check_rule ("limitsNotFinite", "linear", [0 Inf], [1 1], 0, 1)
%!test check_rule ("limitsOrder", "histogram", [0 2 1], [1 1], 0, 1)
%!test check_rule ("limitsOrder", "linear", [0 1 1], [1 1 1], 0, 1)
%!test check_rule ("gridStep", "histogram grid", [0 0 1], 1, 0, 1)
%!test check_rule ("gridLast", "histogram grid", [0 0.3 1], [1 1 1], 0, 1)
%!test check_rule ("gridLast", "linear grid", [0 0.5 1.001], [1 1 1], 0, 1)
%!test check_rule ("valuesNotFinite", "histogram", [0 1], NaN, 0, 1)
%!test check_rule ("valuesNegative", "linear", [0 1], [1 -1], 0, 1)
%!test check_rule ("meanNotFinite", "histogram", [0 1], 1, [0 NaN], 1)
%!test check_rule ("varianceNotPositive", "histogram", [0 1], 1, 0, 0)
%!test check_rule ("varianceNotPositive", "histogram", [0 1], 1, 0, [1 -1])
%!test check_rule ("varianceNotPositive", "histogram", [0 1], 1, 0, Inf)

%!error <kind must be> softintegral ("hist", [0 1], 1, 0, 1)
%!error <kind must be> softintegral (1, [0 1], 1, 0, 1)
%!error <must be a real numeric array> softintegral ("histogram", [0 1], 1i, 0, 1)
%!error <must be a real numeric array> softintegral ("histogram", {0 1}, 1, 0, 1)
%!error <must broadcast> softintegral ("histogram", [0 1], 1, [0 1], [1 2 3])
%!error <As, bs and p must be finite> softmoment ("histogram", [0 1], 1, 0, 1, Inf, 0, 1)
%!error <tolerances must be> softintegral ("histogram", [0 1], 1, 0, 1, "RelTol", -1)
%!error <unknown option> softintegral ("histogram", [0 1], 1, 0, 1, "Tol", 1)
%!error <name-value pairs> softintegral ("histogram", [0 1], 1, 0, 1, "RelTol")
%!error <Invalid call> softintegral ("histogram", [0 1], 1, 0)
%!error <softexact: softexact\(1 or 3, ...\) takes 8 arguments> softexact (1)
%!error <softexact: softexact\(2, ...\) takes 11 arguments> softexact (2, double ("linear"), [0 1], [1 1], 0, 1, 0, 0)
%!error <the first argument must be the operation> softexact (4, double ("linear"), [0 1], [1 1], 0, 1, 0, 0)

%!warning id=softzone:unmet softmoment ("histogram", [0 1], 1, 0.5, 1, 1, 0.5, 0.5, "RelTol", 0);
%!warning id=softzone:undefined softposterior ("histogram", [0 1], 1, 100, 1e-3);

%!test
%! ## broadcasting against a loop, with several powers in one call
%! L = [0 0.5 1.2 2 3.1 4]; s = [0.2 0.4 0.3 0.2 0.1 0.3];
%! m = [-1; 1.7; 6]; c = [0.01 0.3 30]; p = reshape ([0 1 2 3.5], 1, 1, []);
%! [M, err, status] = softmoment ("linear", L, s, m, c, 1, 0.5, p);
%! assert (size (M), [3 3 4]);
%! for i = 1:3
%!   for j = 1:3
%!     for k = 1:4
%!       [v, e, st] = softmoment ("linear", L, s, m(i), c(j), 1, 0.5, p(k));
%!       assert ([M(i, j, k) err(i, j, k) status(i, j, k)], [v e st]);
%!     endfor
%!   endfor
%! endfor

%!test
%! ## the direct call and the general path give the same bits: other numeric
%! ## classes, a kind in capitals, explicit default tolerances, a third
%! ## dimension, rows against columns
%! L = [0 0.5 1.25 2 3 4]; p = [0.2 0.3 0.4 0.2 0.2];
%! m = [-1; 2; 6]; c = [0.01 0.3 30];
%! [I, e, s] = softintegral ("histogram", L, p, m, c);
%! assert (size (I), [3 3]);
%! [I2, e2, s2] = softintegral ("Histogram", single (L), p, int8 (m), c, "RelTol", 1e-10, "AbsTol", 1e-300);
%! assert ([I2 e2 s2], [I e s]);
%! I3 = softintegral ("histogram", L, p, reshape (m, 1, 1, 3), c);
%! assert (size (I3), [1 3 3]);
%! assert (squeeze (I3), I');
%! [M, eM] = softmoment ("histogram", L, logical ([1 1 0 1 1]), m, c, 1, 0, [1; 2; 3]);
%! [M2, eM2] = softmoment ("histogram", L, [1 1 0 1 1], m, c, 1, 0, [1; 2; 3]);
%! assert ([M eM], [M2 eM2]);
%! [mu, v, I4, st, err] = softposterior ("linear", L, [p 0.1], m, c);
%! [mu2, v2, I5, st2, err2] = softposterior ("linear", L, [p 0.1], m, c, "RelTol", 1e-10);
%! assert ({mu, v, I4, st, err}, {mu2, v2, I5, st2, err2});
%! assert (fieldnames (err), {"mean"; "variance"; "integral"});

%!test
%! ## the engine's fault result for rules the functions check elsewhere
%! [v, e, s, fault] = softexact (1, double ("linear"), [0 1], [1 1], [0 1], [1 2 3], 0, 0);
%! assert (char (fault), "softzone:broadcast Mean, C must broadcast against each other");
%! [v, e, s, fault] = softexact (1, [], [0 1], [1 1], 0, 1, 0, 0);
%! assert (strncmp (char (fault), "softzone:kind kind must be", 26));
%! [v, e, s, fault] = softexact (1, double ("linear"), single ([0 1]), [1 1], 0, 1, 0, 0);
%! assert (strncmp (char (fault), "softzone:type ", 14));
%! [v, e, s, fault] = softexact (1, double ("linear"), [0 1], [1 1], zeros (0, 3), 1, 0, 0);
%! assert (isempty (fault) && size (v) == [0 3]);

%!test
%! ## the issue's histogram: Romberg's answer against the closed form
%! L = [0 0.5 1.2 2 3.1 4]; p = [0.1 0.2 0.3 0.25 0.15] ./ diff (L);
%! [I, err, status] = softintegral ("histogram", L, p, 1.7, 0.3);
%! assert (status, 0);
%! assert (err < 1e-15);
%! assert (I, quadgk (@(x) interp1 (L, [p p(end)], x, "previous") .* ...
%!                    exp (-(x - 1.7).^2 / 0.6) / sqrt (0.6 * pi), 0, 4, ...
%!                    "Waypoints", L(2:end-1), "AbsTol", 1e-14, "RelTol", 1e-13), 1e-12);

%!test test ("softintegral", "quiet");
%!test assert (test ("softintegral", "quiet"));
%!test assert (test ("softmoment", "quiet"));
%!test assert (test ("softposterior", "quiet"));
%!test
%! evalc ("demo ('softintegral'); demo ('softmoment'); demo ('softposterior')");
