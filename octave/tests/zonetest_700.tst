## The build of zonetest that creates its results through
## mxCreateLogicalMatrix_700 (the .mexw32 build's entry), as a module of the
## tests only: the same results and the same messages as zonetest.

%!shared square, ring
%! square = [0 1 1 0; 0 0 1 1];
%! ring.node = [0 4 4 0 1 3 3 1; 0 0 4 4 1 1 3 3];
%! ring.edge = [1 2 3 4 5 6 7 8; 2 3 4 1 6 7 8 5];

%!test
%! P = [0.5 2 1 0 1 NaN; 0.5 0.5 0.5 0 2 0];
%! [in, on] = zonetest (P, ring.node, ring.edge);
%! [in7, on7] = zonetest_700 (P, ring.node, ring.edge);
%! assert ({in7, on7}, {in, on});
%! assert (zonetest_700 (P, square), zonetest (P, square));
%! assert (message_of (@() zonetest_700 (ones (3, 5), 1)), "zonetest_700: X must be (2 x N)");
%! assert (message_of (@() zonetest_700 ([0; 0], square, [1; 9])),
%!         "zonetest_700: edge must hold vertex numbers from 1 to Nnode");
