## [msg, id] = message_of (f)
## The message and the identifier of the error that calling f raises, or ""
## and "" when it returns.
function [msg, id] = message_of (f)
  msg = "";
  id = "";
  try
    f ();
  catch err
    msg = err.message;
    id = err.identifier;
  end_try_catch
endfunction

%!assert (message_of (@() error ("softzone:a:b", "the text")), "the text")
%!test
%! [msg, id] = message_of (@() error ("softzone:a:b", "the text"));
%! assert ({msg, id}, {"the text", "softzone:a:b"});
%!assert (message_of (@() 1), "")
