% -- in = classify (z, X)
% -- [in, on] = classify (z, X)
%
%   Which points of X lie inside the polygon that z = zoneindex (node, edge)
%   prepared, and which on its boundary: zonetest (X, node, edge), bit for
%   bit, without building the zone index again.
%
%   X is 2 x N (real, full double), row 1 x and row 2 y; in and on are
%   1 x N logical: in is true where the point is inside or on the boundary,
%   on where it is on the boundary (zonetest's band of 1.2207e-5; see
%   help zonetest for the rules). Many points run on the toolbox's threads,
%   and Ctrl-C stops the call.
%
%   Errors (identifier, then the message after "classify: "):
%     Octave:invalid-fun-call         not 2 inputs (Octave's usage message)
%     softzone:zoneindex:XRows        "X must be (2 x N)"
%     softzone:zoneindex:XClass       "X must be a real double array"
%     softzone:zoneindex:XColumns     "X has too many columns"
%     softzone:zoneindex:handle       "Z must be a zone index made by zoneindex"
%     softzone:zoneindex:stale        "this zone index was prepared before its
%                                     module was cleared; prepare it again:
%                                     z = zoneindex (node, edge)" (see help
%                                     zoneindex)
%
%   Example:
%     z = zoneindex ([0 1 1 0; 0 0 1 1]);
%     [in, on] = classify (z, [0.5 2 1; 0.5 0.5 0.5])   % in = [1 0 1], on = [0 0 1]
%
%   See also zoneindex, zonetest.
function [in, on] = classify (z, X)
  ## The call alone on the way that works: an m-file's every statement costs
  ## a microsecond or more, so the checks run only when the call fails.
  try
    [in, on] = zoneindex_mex (2, z.handle, X);
  catch err
    if (nargin != 2)
      print_usage ();
    elseif (! isa (z, "zoneindex"))
      error ("softzone:zoneindex:handle", "classify: Z must be a zone index made by zoneindex");
    elseif (strncmp (err.identifier, "softzone:zoneindex:", 19))
      ## The module's rule, under this function's name.
      error (err.identifier, "classify: %s", regexprep (err.message, '^zoneindex_mex: ', ''));
    end
    rethrow (err);
  end
end

%!test
%! z = zoneindex ([0 1 1 0; 0 0 1 1]);
%! [in, on] = classify (z, [0.5 2 1; 0.5 0.5 0.5]);
%! assert ({in, on}, {logical([1 0 1]), logical([0 0 1])});

%!error <Invalid call> classify (zoneindex ([0 1 1; 0 0 1]))
%!error <called with too many inputs> classify (zoneindex ([0 1 1; 0 0 1]), [1; 2], 3)
%!error id=softzone:zoneindex:XRows classify (zoneindex ([0 1 1; 0 0 1]), [1 2 3])
%!error <classify: X must be \(2 x N\)> classify (zoneindex ([0 1 1; 0 0 1]), [1 2 3])
%!error id=softzone:zoneindex:XClass classify (zoneindex ([0 1 1; 0 0 1]), single ([1; 2]))
%!error id=softzone:zoneindex:XClass classify (zoneindex ([0 1 1; 0 0 1]), sparse ([1; 2]))
%!error id=softzone:zoneindex:handle classify ([1; 2], zoneindex ([0 1 1; 0 0 1]))
