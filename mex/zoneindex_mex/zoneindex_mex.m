% -- [handle, info, fault] = zoneindex_mex (1, node)
% -- [handle, info, fault] = zoneindex_mex (1, node, edge)
% -- [in, on, fault] = zoneindex_mex (2, handle, X)
% -- zoneindex_mex (3, handle)
% -- [count, bytes] = zoneindex_mex (4)
%
%   The compiled part of the zoneindex class. Use z = zoneindex (node, edge)
%   and classify (z, X) instead.
%
%   1 prepares: checks node and edge by zonetest's rules and builds their
%   zone index, which the module keeps; handle (1 x 3 double) names it, info
%   is [Nnode, Nedge, bytes held]. 2 classifies the points X against the
%   index of handle, zonetest's results bit for bit. 3 releases the index of
%   handle (a handle the module does not hold, such as one made before the
%   module was cleared, is ignored). 4 gives how many indexes the module
%   holds and their bytes. A broken rule comes back in fault as the
%   character codes of "<identifier> <message>" (empty when there is none),
%   or, when fault is not asked for, as the error exit; the identifiers are
%   those of zoneindex and classify.
%
%   See also zoneindex, classify.

%!test
%! [handle, info, fault] = zoneindex_mex (1, [0 1 1 0; 0 0 1 1]);
%! assert ({size(handle), info(1:2), fault}, {[1 3], [4 4], []});
%! [in, on, fault] = zoneindex_mex (2, handle, [0.5 1; 0.5 0.5]);
%! assert ({in, on, fault}, {logical([1 1]), logical([0 1]), []});
%! zoneindex_mex (3, handle);
%! [~, ~, fault] = zoneindex_mex (2, handle, [0.5; 0.5]);
%! assert (strncmp (char (fault), "softzone:zoneindex:released ", 28));
%! zoneindex_mex (3, handle);

%!test
%! ## A handle the module never made.
%! [~, ~, fault] = zoneindex_mex (2, [1 1 1], [0.5; 0.5]);
%! assert (strncmp (char (fault), "softzone:zoneindex:stale ", 25));
%! [~, ~, fault] = zoneindex_mex (2, [1.5 1 1], [0.5; 0.5]);
%! assert (strncmp (char (fault), "softzone:zoneindex:handle ", 26));

%!test
%! [~, ~, fault] = zoneindex_mex (1, [1 2 3]);
%! assert (char (fault), "softzone:zoneindex:nodeRows node must be (2 x Nnode)");

%!error <zoneindex_mex: node must be \(2 x Nnode\)> zoneindex_mex (1, [1 2 3])
%!error <the engine of zoneindex> zoneindex_mex (5)
