-- The demo rows written with fixed dates (the bills, plans, stock counts and
-- client records of January 2026) move forward by one whole number of days,
-- so that the latest of them falls on the day the demo set is made and the
-- windows that open on the current month show them. Order and gaps between
-- the rows stay; the times of day stay.
--
-- demo_dated lists the dated columns of those rows, one (table, column) pair
-- a line, with what the column is to the row:
--   anchor  the day the row records (bill date, sign date, service date); a
--           row moves when its anchor lies in January or February 2026, so
--           rows that other demo scripts date from the clock, which lie
--           later, never move twice;
--   fixed   a further date of a moved row that moves with it when the script
--           wrote it (it lies in January or February 2026); an audit stamped
--           from the clock when the set was made stays;
--   ahead   a date of a moved row that lies ahead of it on purpose (the end of
--           a contract) and always moves with it.
-- All rows move by the same number of days: the whole days from the latest
-- anchor to now, rounded down, so that no anchor lands later than the moment
-- the set is made.
-- Card, voucher and promotion validity dates are fixed on purpose and stay.
-- Bill numbers that carry a day stay as they are: they are keys.
do $$
declare
    t record;
    latest timestamp;
    shift integer;
begin
    create temporary table demo_dated (tbl text, col text, how text) on commit drop;
    insert into demo_dated
    select lower(tbl), lower(col), how from (values
        ('CKInitStore', 'OrderDate', 'anchor'), ('CKInitStore', 'CheckDate', 'fixed'),
        ('CKInitStore', 'RedDate', 'fixed'),
        ('CKCombine', 'OrderDate', 'anchor'), ('CKCombine', 'CheckDate', 'fixed'), ('CKCombine', 'RedDate', 'fixed'),
        ('CKCheck', 'OrderDate', 'anchor'), ('CKCheck', 'BeginTime', 'fixed'), ('CKCheck', 'EndTime', 'fixed'),
        ('CKCheck', 'CheckDate', 'fixed'), ('CKCheck', 'RedDate', 'fixed'),
        ('CKJHCheck', 'OrderDate', 'anchor'), ('CKJHCheck', 'CheckDate', 'fixed'), ('CKJHCheck', 'RedDate', 'fixed'),
        ('CKXSCheck', 'OrderDate', 'anchor'), ('CKXSCheck', 'CheckDate', 'fixed'), ('CKXSCheck', 'RedDate', 'fixed'),
        ('CKMove', 'OrderDate', 'anchor'), ('CKMove', 'CheckDate', 'fixed'), ('CKMove', 'RedDate', 'fixed'),
        ('JHOrder', 'OrderDate', 'anchor'), ('JHOrder', 'DeliveryDate', 'fixed'), ('JHOrder', 'CheckDate', 'fixed'),
        ('JHOrder', 'RedDate', 'fixed'),
        ('JHExpense', 'OrderDate', 'anchor'), ('JHExpense', 'CheckDate', 'fixed'), ('JHExpense', 'RedDate', 'fixed'),
        ('JHPay', 'OrderDate', 'anchor'), ('JHPay', 'CheckDate', 'fixed'), ('JHPay', 'RedDate', 'fixed'),
        ('JHReOrder', 'OrderDate', 'anchor'), ('JHReOrder', 'CheckDate', 'fixed'), ('JHReOrder', 'RedDate', 'fixed'),
        ('XSOrder', 'OrderDate', 'anchor'), ('XSOrder', 'DeliveryDate', 'fixed'), ('XSOrder', 'CheckDate', 'fixed'),
        ('XSOrder', 'RedDate', 'fixed'),
        ('XSReceive', 'OrderDate', 'anchor'), ('XSReceive', 'CheckDate', 'fixed'), ('XSReceive', 'RedDate', 'fixed'),
        ('CWExpense', 'OrderDate', 'anchor'), ('CWExpense', 'CheckDate', 'fixed'), ('CWExpense', 'RedDate', 'fixed'),
        ('CWIncome', 'OrderDate', 'anchor'), ('CWIncome', 'CheckDate', 'fixed'), ('CWIncome', 'RedDate', 'fixed'),
        ('CWBank', 'OrderDate', 'anchor'), ('CWBank', 'CheckDate', 'fixed'), ('CWBank', 'RedDate', 'fixed'),
        ('SCMPlan', 'OrderDate', 'anchor'), ('SCMPlan', 'FinishDate', 'fixed'), ('SCMPlan', 'CheckDate', 'fixed'),
        ('SCMPlan', 'RedDate', 'fixed'),
        ('SCManuOrder', 'OrderDate', 'anchor'), ('SCManuOrder', 'BeginDate', 'fixed'),
        ('SCManuOrder', 'EndDate', 'fixed'), ('SCManuOrder', 'CheckDate', 'fixed'), ('SCManuOrder', 'RedDate', 'fixed'),
        ('SCTakeMaterial', 'OrderDate', 'anchor'), ('SCTakeMaterial', 'CheckDate', 'fixed'),
        ('SCTakeMaterial', 'RedDate', 'fixed'),
        ('SCInstoreOrder', 'OrderDate', 'anchor'), ('SCInstoreOrder', 'CheckDate', 'fixed'),
        ('SCInstoreOrder', 'RedDate', 'fixed'),
        ('CKStockMoves', 'OrderDate', 'anchor'),
        ('KHOPChange', 'ChangeDate', 'anchor'),
        ('KHServer', 'ServerDate', 'anchor'),
        ('KHCompact', 'EndorseDate', 'anchor'), ('KHCompact', 'ExcueDate', 'fixed'), ('KHCompact', 'EndDate', 'ahead')
    ) as d(tbl, col, how);

    for t in select tbl, col from demo_dated where how = 'anchor' loop
        execute format('select greatest($1, max(%1$I)) from %2$I'
                       ' where %1$I >= timestamp ''2026-01-01'' and %1$I < timestamp ''2026-03-01''',
                       t.col, t.tbl)
            into latest using latest;
    end loop;
    -- Whole days from the latest anchor to now, rounded down.
    shift := floor(extract(epoch from localtimestamp - latest) / 86400);
    if latest is null or shift <= 0 then
        return;
    end if;

    for t in
        select a.tbl, a.col as anchor,
               string_agg(format(case c.how
                                     when 'fixed' then '%1$I = case when %1$I >= timestamp ''2026-01-01'''
                                                       ' and %1$I < timestamp ''2026-03-01'''
                                                       ' then %1$I + %2$s * interval ''1 day'' else %1$I end'
                                     else '%1$I = %1$I + %2$s * interval ''1 day''' end,
                                 c.col, shift), ', ') as moves
          from demo_dated a join demo_dated c on c.tbl = a.tbl
         where a.how = 'anchor'
         group by a.tbl, a.col
    loop
        execute format('update %1$I set %2$s'
                       ' where %3$I >= timestamp ''2026-01-01'' and %3$I < timestamp ''2026-03-01''',
                       t.tbl, t.moves, t.anchor);
    end loop;
end $$;
GO
