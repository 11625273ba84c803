-- Views the programs rely on.

-- Returns a row as soon as stored data use the organisation code (keys and
-- running bill numbers begin with it); the company window then keeps the code
-- read-only. Each area that stores such keys adds its table here; until then
-- nothing uses the code.
create view V_CheckUsedFlag as
select 1 as UsedFlag
where false;
GO
