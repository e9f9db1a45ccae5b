## args = soft_arguments (fname, s)
## The argument list of softdens or softstat (fname) from a struct whose
## fields are named as the arguments: softPdfType, Nl, Limi, Prob, Mean, C,
## As, bs, p (softstat only), AbsTol, RelTol. Fields missing from s take the
## values of a valid call: a kind-1 histogram on limits 0, 1, 2, 3.
function args = soft_arguments (fname, s)
  if (nargin < 2)
    s = struct ();
  endif
  valid = struct ("softPdfType", 1, "Nl", 4, "Limi", [0 1 2 3],
                  "Prob", [0.2 0.5 0.3], "Mean", 1.5, "C", 1, "As", 0,
                  "bs", 1, "p", 1, "AbsTol", 1e-10, "RelTol", 1e-10);
  names = {"softPdfType", "Nl", "Limi", "Prob", "Mean", "C"};
  if (strcmp (fname, "softstat"))
    names = [names, {"As", "bs", "p"}];
  endif
  names = [names, {"AbsTol", "RelTol"}];
  args = cell (1, numel (names));
  for k = 1:numel (names)
    if (isfield (s, names{k}))
      args{k} = s.(names{k});
    else
      args{k} = valid.(names{k});
    endif
  endfor
endfunction

%!assert (numel (soft_arguments ("softdens")), 8)
%!assert (numel (soft_arguments ("softstat")), 11)
