% inzone_mex: the module under inzone
