% -- disp (z)
%
%   The summary of a zone index: its vertex and edge counts and the memory
%   its index holds.
function disp (z)
  bytes = z.info(3);
  if (bytes >= 2^20)
    memory = sprintf ("%.1f MiB", bytes / 2^20);
  elseif (bytes >= 2^10)
    memory = sprintf ("%.1f KiB", bytes / 2^10);
  else
    memory = sprintf ("%d bytes", bytes);
  end
  printf ("  zoneindex: %d vertices, %d edges, index %s\n", z.info(1), z.info(2), memory);
end
