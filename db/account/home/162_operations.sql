-- The desktop's "Operation" totals for the days BeginDate to EndDate (both
-- included, by calendar day of OrderDate). The third argument is passed as
-- an empty text by the desktop and not used.
--
-- Front desk, over the till bills (QTSaleOrder, balanced or not):
--   ShopQty         the number of till bills
--   QSaleQty        the quantity sold (lines with a positive quantity)
--   QSaleAmount     the bills' Amount (returns, as negative lines, net off)
--   QSaleOutQty     the quantity taken back (negative lines, as a positive number)
--   QCashAmount     cash the till kept (CashAmount, stored net of the change)
--   QCardAmount     paid by member card
--   QBankCardAmount paid by bank card
--   QOrtherAmount   paid by cash card
-- Back office, over the sales stock bills (CKXSCheck, audited or not) that
-- the daily balance did not generate (those are the till bills again):
--   HSaleQty        the quantity delivered (InOutTypeNo 1)
--   HSaleOutQty     the quantity returned (InOutTypeNo 2)
--   HSaleAmount     delivered less returned Amount
--   HCashAmount     PayAmount into cash accounts (subject 10101 and below),
--                   returns paid back counted negative
--   HBankCardAmount the same into bank accounts (subject 10102 and below)
create function Operations(BeginDate date, EndDate date, Reserved text default '')
returns table (ShopQty numeric, QSaleQty numeric, QSaleAmount numeric, QSaleOutQty numeric,
               QCashAmount numeric, QCardAmount numeric, QBankCardAmount numeric, QOrtherAmount numeric,
               HSaleQty numeric, HSaleOutQty numeric, HSaleAmount numeric, HCashAmount numeric,
               HBankCardAmount numeric)
language plpgsql
stable
as $$
#variable_conflict use_column
begin
    return query
    with till as (
        select h.OrderNo, h.Amount, h.CashAmount, h.CardAmount, h.BankCardAmount, h.Card1Amount
        from QTSaleOrder h
        where h.OrderDate >= Operations.BeginDate and h.OrderDate < Operations.EndDate + 1
    ), tillLines as (
        select coalesce(d.Quantity, 0) as Quantity
        from QTSaleOrderDetail d join till t on t.OrderNo = d.OrderNo
    ), office as (
        select a.OrderNo, a.InOutTypeNo, coalesce(a.Amount, 0) as Amount, coalesce(a.PayAmount, 0) as PayAmount,
               case when a.InOutTypeNo = 2 then -1 else 1 end as Sign,
               (select o.AutoCode from JBAccountDetail ad join JBAccountObj o on o.TypeNo = ad.TypeNo
                where ad.AccSubjectNo = a.RePayType) as AccountCode
        from CKXSCheck a
        where a.OrderDate >= Operations.BeginDate and a.OrderDate < Operations.EndDate + 1
          and coalesce(a.PosBalanceFlag, 0) = 0
    ), subject as (
        select (select AutoCode from JBAccountObj where TypeCode = '10101') as Cash,
               (select AutoCode from JBAccountObj where TypeCode = '10102') as Bank
    )
    select
        (select count(*)::numeric from till),
        (select coalesce(sum(Quantity), 0) from tillLines where Quantity > 0),
        (select coalesce(sum(coalesce(Amount, 0)), 0) from till),
        (select coalesce(sum(-Quantity), 0) from tillLines where Quantity < 0),
        (select coalesce(sum(coalesce(CashAmount, 0)), 0) from till),
        (select coalesce(sum(coalesce(CardAmount, 0)), 0) from till),
        (select coalesce(sum(coalesce(BankCardAmount, 0)), 0) from till),
        (select coalesce(sum(coalesce(Card1Amount, 0)), 0) from till),
        (select coalesce(sum(coalesce(d.Quantity, 0)), 0)
         from office f join CKXSCheckDetail d on d.OrderNo = f.OrderNo where f.InOutTypeNo is distinct from 2),
        (select coalesce(sum(coalesce(d.Quantity, 0)), 0)
         from office f join CKXSCheckDetail d on d.OrderNo = f.OrderNo where f.InOutTypeNo = 2),
        (select coalesce(sum(Sign * Amount), 0) from office),
        (select coalesce(sum(f.Sign * f.PayAmount), 0) from office f, subject s
         where left(f.AccountCode, length(s.Cash)) = s.Cash),
        (select coalesce(sum(f.Sign * f.PayAmount), 0) from office f, subject s
         where left(f.AccountCode, length(s.Bank)) = s.Bank);
end;
$$;
GO
