-- Every sequence stands past the demo rows it numbers, so that the first order, line, release,
-- load list or parameter row a user adds takes a key of its own.
SELECT mirvo_sys.avanca_sequencias();
