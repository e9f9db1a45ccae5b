## zone_octave (DIR, REPS)
## The Octave half of the zonetest table: for every shape that zone_table
## left in DIR, times the whole zonetest call from Octave (the least of REPS
## calls) and Octave's inpolygon where N*E <= 1e9 (on the first 1e9/E points
## otherwise), and writes the figures to DIR/octave.txt, zonetest's flags to
## DIR/<id>.octave and inpolygon's inside flags to DIR/<id>.inpolygon.
function zone_octave (dir, reps)
  ids = {"star1000", "star10000", "star100000", "holes", "comb"};
  out = fopen (fullfile (dir, "octave.txt"), "w");
  for k = 1:numel (ids)
    id = ids{k};
    if (! exist (fullfile (dir, [id ".points"]), "file"))
      continue;
    endif
    xy = read_doubles (fullfile (dir, [id ".points"]));
    node = read_doubles (fullfile (dir, [id ".node"]));
    edge = read_doubles (fullfile (dir, [id ".edge"]));
    X = reshape (xy, 2, []);
    node = reshape (node, 2, []);
    edge = reshape (edge, 2, []);
    N = columns (X);
    E = columns (edge);
    ## One ring in order: the default ring is the edge list.
    default_ring = isequal (edge, [1:E; [2:E 1]]) && E == columns (node);

    best = Inf;
    for r = 1:reps
      if (default_ring)
        t0 = tic (); [in, on] = zonetest (X, node); t = toc (t0);
      else
        t0 = tic (); [in, on] = zonetest (X, node, edge); t = toc (t0);
      endif
      best = min (best, t);
    endfor
    write_bytes (fullfile (dir, [id ".octave"]), [uint8(in(:)); uint8(on(:))]);
    line = sprintf ("%s zonetestNs=%.6g", id, 1e9 * best / N);

    ## inpolygon takes one ring of vertices, so only shapes given as one ring.
    if (default_ring)
      M = min (N, floor (1e9 / E));
      xv = node(1, :);
      yv = node(2, :);
      t0 = tic (); inp = inpolygon (X(1, 1:M), X(2, 1:M), xv, yv); t = toc (t0);
      write_bytes (fullfile (dir, [id ".inpolygon"]), uint8 (inp(:)));
      line = sprintf ("%s inpolygonNs=%.6g inpolygonN=%d", line, 1e9 * t / M, M);
    endif
    fprintf (out, "%s\n", line);
    fflush (out);
  endfor
  fclose (out);
endfunction

function v = read_doubles (path)
  fid = fopen (path, "r");
  v = fread (fid, Inf, "double");
  fclose (fid);
endfunction

function write_bytes (path, v)
  fid = fopen (path, "w");
  fwrite (fid, v, "uint8");
  fclose (fid);
endfunction
