% -- s = saveobj (z)
%
%   What save keeps of a zone index: its polygon. (Octave's own save formats
%   store the object's fields as they are; the MAT formats store this.)
function s = saveobj (z)
  s = struct ("node", z.node, "edge", z.edge, "ring", z.ring);
end
