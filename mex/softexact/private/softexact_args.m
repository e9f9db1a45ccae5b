% The general path of softintegral, softmoment and softposterior, taken when
% the direct call of the engine does not fit: name-value options, a kind that
% is not a character row, arguments that are not real full double arrays
% (converted here, or refused with "softzone:type"), Mean, C (As, bs, p) with
% more than two dimensions (broadcast here and given to the engine as
% columns), and a broken rule, which the engine names and which is raised
% here with its identifier and the caller's name. op is the engine's
% operation, elementwise holds Mean, C (and As, bs, p), names their names,
% opts the name-value pairs. Returns the engine's results, shaped like the
% broadcast.
function out = softexact_args (fn, op, kind, limits, values, elementwise, names, opts)
  if (ischar (kind) && isrow (kind))
    codes = double (kind);
  else
    codes = [];
  end
  limits = real_array (fn, "limits", limits);
  values = real_array (fn, "values", values);
  for k = 1:numel (elementwise)
    elementwise{k} = real_array (fn, names{k}, elementwise{k});
  end
  [abstol, reltol] = tolerances (fn, opts);

  % Mean, C (As, bs, p) with more than two dimensions: broadcast here.
  sz = [];
  if (any (cellfun (@ndims, elementwise) > 2))
    try
      probe = 0;
      for k = 1:numel (elementwise)
        probe = probe + zeros (size (elementwise{k}));
      end
    catch
      error ("softzone:broadcast", "%s: %s must broadcast against each other", fn, strjoin (names, ", "));
    end
    sz = size (probe);
    for k = 1:numel (elementwise)
      x = elementwise{k};
      if (numel (x) ~= 1)
        x = x + zeros (sz);
      end
      elementwise{k} = x(:);
    end
  end

  count = 3;
  if (op == 3)
    count = 7;
  end
  out = cell (1, count + 1);
  [out{:}] = softexact (op, codes, limits, values, elementwise{:}, abstol, reltol);
  fault = out{end};
  if (~isempty (fault))
    text = char (fault);
    at = find (text == " ", 1);
    error (text(1:at-1), "%s: %s", fn, text(at+1:end));
  end
  out = out(1:count);
  if (~isempty (sz))
    for k = 1:count
      out{k} = reshape (out{k}, sz);
    end
  end
end

% The tolerances from the name-value options (defaults 1e-300 and 1e-10).
function [abstol, reltol] = tolerances (fn, opts)
  abstol = 1e-300;
  reltol = 1e-10;
  if (mod (numel (opts), 2) ~= 0)
    error ("softzone:option", "%s: options must come as name-value pairs ('AbsTol', 'RelTol')", fn);
  end
  for k = 1:2:numel (opts)
    name = opts{k};
    v = opts{k + 1};
    if (~ischar (name))
      error ("softzone:option", "%s: options must come as name-value pairs ('AbsTol', 'RelTol')", fn);
    end
    if (~(isnumeric (v) && isreal (v) && isscalar (v)))
      error ("softzone:tolerance", "%s: tolerances must be non-negative numbers", fn);
    end
    switch (lower (name))
      case "abstol"
        abstol = double (v);
      case "reltol"
        reltol = double (v);
      otherwise
        error ("softzone:option", "%s: unknown option '%s' (known: 'AbsTol', 'RelTol')", fn, name);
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
