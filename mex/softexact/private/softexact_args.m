% Checks and broadcasts the arguments of softintegral, softmoment and
% softposterior in the order the compiled engine checks them, and reports
% the first broken rule with an identifier "softzone:..." and the engine's
% own text. fn names the caller; elementwise holds Mean, C (and As, bs, p);
% opts the name-value pairs. Returns the density's codes, the arguments as
% columns, the broadcast size and the tolerances.
function [shape, grid, limits, values, cols, sz, abstol, reltol] = softexact_args (fn, kind, limits, values, elementwise, names, opts)
  fail = @(id, text) error (["softzone:" id], "%s: %s", fn, text);
  if (~ischar (kind) || ~isrow (kind))
    fail ("kind", "kind must be 'histogram', 'linear', 'histogram grid' or 'linear grid'");
  end
  switch (lower (kind))
    case "histogram"
      shape = 1; grid = 0;
    case "linear"
      shape = 2; grid = 0;
    case "histogram grid"
      shape = 1; grid = 1;
    case "linear grid"
      shape = 2; grid = 1;
    otherwise
      fail ("kind", "kind must be 'histogram', 'linear', 'histogram grid' or 'linear grid'");
  end
  limits = real_array (fn, "limits", limits);
  values = real_array (fn, "values", values);
  for k = 1:numel (elementwise)
    elementwise{k} = real_array (fn, names{k}, elementwise{k});
  end

  % The density, rule by rule.
  nl = numel (limits);
  nv = numel (values);
  if (grid)
    if (nl ~= 3)
      fail ("limitsCount", "limits must hold at least 2 values (a grid: first, step, last)");
    end
    if (nv < shape)
      fail ("valuesCount", "values must hold one value per piece (histogram) or per limit (linear)");
    end
    pieces = nv - (shape - 1);
  else
    if (nl < 2)
      fail ("limitsCount", "limits must hold at least 2 values (a grid: first, step, last)");
    end
    pieces = nl - 1;
    if (nv ~= pieces + (shape - 1))
      fail ("valuesCount", "values must hold one value per piece (histogram) or per limit (linear)");
    end
  end
  if (~all (isfinite (limits(:))))
    fail ("limitsNotFinite", "limits must be finite");
  end
  if (grid)
    first = limits(1); step = limits(2); last = limits(3);
    if (~(step > 0))
      fail ("gridStep", "the grid step must be positive");
    end
    if (~(abs (first + pieces * step - last) <= 1e-9 * step))
      fail ("gridLast", "the grid's last limit must be first + pieces * step");
    end
    if (~(first + step > first) || ~(last - (pieces - 1) * step > first))
      fail ("gridStep", "the grid step must be positive");
    end
  elseif (any (diff (limits(:)) <= 0))
    fail ("limitsOrder", "limits must be strictly increasing");
  end
  if (~all (isfinite (values(:))))
    fail ("valuesNotFinite", "values must be finite");
  end
  if (any (values(:) < 0))
    fail ("valuesNegative", "values must not be negative");
  end

  % Mean, C (As, bs, p) broadcast against each other.
  try
    probe = 0;
    for k = 1:numel (elementwise)
      probe = probe + zeros (size (elementwise{k}));
    end
  catch
    fail ("broadcast", sprintf ("%s must broadcast against each other", strjoin (names, ", ")));
  end
  sz = size (probe);
  cols = cell (size (elementwise));
  for k = 1:numel (elementwise)
    x = elementwise{k};
    if (numel (x) ~= 1)
      x = x + zeros (sz);
    end
    cols{k} = x(:);
  end
  if (~all (isfinite (cols{1})))
    fail ("meanNotFinite", "Mean must be finite");
  end
  if (~all (cols{2} > 0 & isfinite (cols{2})))
    fail ("varianceNotPositive", "C must be positive and finite");
  end
  for k = 3:numel (cols)
    if (~all (isfinite (cols{k})))
      fail ("powerNotFinite", "As, bs and p must be finite");
    end
  end

  % Name-value options.
  abstol = 1e-300;
  reltol = 1e-10;
  if (mod (numel (opts), 2) ~= 0)
    fail ("option", "options must come as name-value pairs ('AbsTol', 'RelTol')");
  end
  for k = 1:2:numel (opts)
    name = opts{k};
    v = opts{k + 1};
    if (~ischar (name))
      fail ("option", "options must come as name-value pairs ('AbsTol', 'RelTol')");
    end
    if (~(isnumeric (v) && isreal (v) && isscalar (v) && v >= 0))
      fail ("tolerance", "tolerances must be non-negative numbers");
    end
    switch (lower (name))
      case "abstol"
        abstol = double (v);
      case "reltol"
        reltol = double (v);
      otherwise
        fail ("option", sprintf ("unknown option '%s' (known: 'AbsTol', 'RelTol')", name));
    end
  end
end

% A real numeric or logical array as a full double array.
function x = real_array (fn, name, x)
  if (~(isnumeric (x) || islogical (x)) || ~isreal (x))
    error ("softzone:type", "%s: %s must be a real numeric array", fn, name);
  end
  x = full (double (x));
end
