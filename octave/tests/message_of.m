## msg = message_of (f)
## The message of the error that calling f raises, or "" when it returns.
function msg = message_of (f)
  msg = "";
  try
    f ();
  catch err
    msg = err.message;
  end_try_catch
endfunction
