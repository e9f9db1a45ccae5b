## zone_octave (DIR, REPS, TAG)
## The Octave half of the zonetest table: for every shape that zone_table
## left in DIR (listed in DIR/ids.txt), times the whole zonetest call from
## Octave and a call of the empty module softzone_empty_zone with the same
## points (the host's floor), each the least of REPS calls, and writes the
## figures to DIR/octave<TAG>.txt and zonetest's flags to DIR/<id>.octave<TAG>.
## With TAG empty it also times Octave's inpolygon where N*E <= 1e9 (on the
## first 1e9/E points otherwise) and writes its inside flags to
## DIR/<id>.inpolygon. The thread count is the process's SOFTZONE_NUM_THREADS.
function zone_octave (dir, reps, tag)
  if (nargin < 3)
    tag = "";
  endif
  fid = fopen (fullfile (dir, "ids.txt"), "r");
  ids = strsplit (strtrim (fread (fid, Inf, "char=>char")'), "\n");
  fclose (fid);
  out = fopen (fullfile (dir, ["octave" tag ".txt"]), "w");
  for k = 1:numel (ids)
    id = strtrim (ids{k});
    if (isempty (id) || ! exist (fullfile (dir, [id ".points"]), "file"))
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
    default_ring = E == columns (node) && isequal (edge, [1:E; [2:E 1]]);

    best = Inf;
    floor_best = Inf;
    for r = 1:reps
      if (default_ring)
        t0 = tic (); [in, on] = zonetest (X, node); t = toc (t0);
      else
        t0 = tic (); [in, on] = zonetest (X, node, edge); t = toc (t0);
      endif
      best = min (best, t);
      t0 = tic (); [a, b] = softzone_empty_zone (X, node); t = toc (t0);
      floor_best = min (floor_best, t);
    endfor
    write_bytes (fullfile (dir, [id ".octave" tag]), [uint8(in(:)); uint8(on(:))]);
    line = sprintf ("%s zonetestNs=%.6g floorNs=%.6g", id, 1e9 * best / N, 1e9 * floor_best / N);

    ## inpolygon takes one ring of vertices, so only shapes given as one ring.
    if (default_ring && isempty (tag))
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
