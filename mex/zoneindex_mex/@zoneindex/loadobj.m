% -- z = loadobj (s)
%
%   A loaded zone index: the index is built again from the saved polygon.
function z = loadobj (s)
  if (s.ring)
    z = zoneindex (s.node);
  else
    z = zoneindex (s.node, s.edge);
  end
end
