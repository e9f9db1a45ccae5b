% Warns, for a caller that did not ask for the status, when some result did
% not meet the tolerance (softzone:unmet) or is not a finite real number
% (softzone:undefined).
function softexact_warn(fn, status, err)
  if any(status(:) == 2)
    warning('softzone:undefined', ...
            '%s: %d result(s) are not finite real numbers (power not real on the support, or a divergent integral)', ...
            fn, sum(status(:) == 2));
  elseif any(status(:) == 1)
    warning('softzone:unmet', ...
            '%s: %d result(s) did not meet the tolerance (largest error bound %g); ask for the status to see which', ...
            fn, sum(status(:) == 1), max(err(status(:) == 1)));
  end
end
