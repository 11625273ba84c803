-- Dictionary rows of the payable, receivable, account and profit queries.
-- The movements of payables, receivables and cash and bank accounts come
-- from the audited bills through three views; the movement lists compute
-- their running balance in SQL (a window sum per partner or account in the
-- list's order, each one's opening row first), so the balance is a value of
-- the row on every page and after any sort. A day's rows of the payable and
-- receivable lists come as they happened: by audit time (CheckDate holds the
-- audit's time stamp), at one instant a bill before the payment it generated,
-- then by number; so a receipt comes after the delivery it settles.
-- The lists of unpaid and un-gathered bills read the open-bill views the
-- payment pickers read. A partner's opening is its
-- opening amount (PreAmount) plus every movement before the period, an
-- account's its BeginAmount plus the same, so a period reaching today closes
-- on the partner's NeedPay / NeedRecive and the account's Amount. Windows with named parameters
-- bind them instead of taking a condition; each parameter is cast to its type
-- so that a Null binds as well as a value.

-- Payable movements of suppliers: stock-in and return bills, the two kinds of
-- expense paid on behalf, and payment bills by their payment type. Each row's
-- HKAmount + FYAmount - YFAmount - FKAmount - AdjustAmount is what its audit
-- moved the supplier's NeedPay by, so PreAmount plus every row up to a day is
-- what was owed that day: an account or direct payment lowers it by its
-- amount (paid part in YFAmount, adjustment in AdjustAmount), an advance
-- payment only fills the advance (all zero here), an advance offset lowers it
-- (FKAmount), and turning payable into advance raises it (negative FKAmount).
-- CheckDate (the audit time, else the bill date) and Rank (0 bills, 1
-- payments) order the rows of one day.
create view V_JHPayMoves as
select c.SupplierNo, c.OrderDate, c.OrderNo,
       (case when c.InOutTypeNo = 2 then 'Purchase return' else 'Purchase receiving' end)::citext as Type,
       (case when c.InOutTypeNo = 2 then -1 else 1 end) * coalesce(c.Amount, 0) as HKAmount,
       0::numeric as FYAmount, 0::numeric as YFAmount, 0::numeric as FKAmount, 0::numeric as AdjustAmount,
       coalesce(c.CheckDate, c.OrderDate) as CheckDate, 0 as Rank
  from CKJHCheck c where c.CheckFlag = 1
union all
select e.SupplierNo, e.OrderDate, e.OrderNo, trim(e.ExpenseType::text)::citext, 0,
       case trim(e.ExpenseType::text) when 'supplier pay on behalf of us' then 1 else -1 end * coalesce(e.Amount, 0),
       0, 0, 0, coalesce(e.CheckDate, e.OrderDate), 0
  from JHExpense e
 where e.CheckFlag = 1 and trim(e.ExpenseType::text) in ('supplier pay on behalf of us', 'we pay on behalf of supplier')
union all
select p.SupplierNo, p.OrderDate, p.OrderNo,
       (case p.PayType when 1 then 'Account payable' when 2 then 'Advance payment'
                       when 3 then 'Advance payment offset account payable'
                       when 4 then 'Account payable turn advance paymen' else 'Direct payment' end)::citext,
       0, 0,
       case p.PayType when 1 then coalesce(p.Amount, 0) - coalesce(p.TAdjustAmount, 0)
                      when 5 then coalesce(p.Amount, 0) - coalesce(p.TAdjustAmount, 0) else 0 end,
       case p.PayType when 3 then coalesce(p.Amount, 0) - coalesce(p.TAdjustAmount, 0)
                      when 4 then -coalesce(p.Amount, 0) else 0 end,
       case when p.PayType in (1, 3, 5) then coalesce(p.TAdjustAmount, 0) else 0 end,
       coalesce(p.CheckDate, p.OrderDate), 1
  from JHPay p where p.CheckFlag = 1;
GO

-- Receivable movements of clients, likewise against NeedRecive.
create view V_XSRecMoves as
select c.ClientNo, c.OrderDate, c.OrderNo,
       (case when c.InOutTypeNo = 2 then 'Sales return' else 'Sales deliver' end)::citext as Type,
       (case when c.InOutTypeNo = 2 then -1 else 1 end) * coalesce(c.Amount, 0) as HKAmount,
       0::numeric as FYAmount, 0::numeric as YSAmount, 0::numeric as SKAmount, 0::numeric as AdjustAmount,
       coalesce(c.CheckDate, c.OrderDate) as CheckDate, 0 as Rank
  from CKXSCheck c where c.CheckFlag = 1
union all
select e.ClientNo, e.OrderDate, e.OrderNo, trim(e.ExpenseType::text)::citext, 0,
       case trim(e.ExpenseType::text) when 'we pay on behalf of client' then 1 else -1 end * coalesce(e.Amount, 0),
       0, 0, 0, coalesce(e.CheckDate, e.OrderDate), 0
  from XSExpense e
 where e.CheckFlag = 1 and trim(e.ExpenseType::text) in ('we pay on behalf of client', 'client pay on behalf of us')
union all
select p.ClientNo, p.OrderDate, p.OrderNo,
       (case p.PayType when 1 then 'Account receivable' when 2 then 'Advance gathering'
                       when 3 then 'Advance gathering offset account receivable'
                       when 4 then 'Acccount receivable turn advance gathering' else 'Direct gathering' end)::citext,
       0, 0,
       case p.PayType when 1 then coalesce(p.Amount, 0) - coalesce(p.TAdjustAmount, 0)
                      when 5 then coalesce(p.Amount, 0) - coalesce(p.TAdjustAmount, 0) else 0 end,
       case p.PayType when 3 then coalesce(p.Amount, 0) - coalesce(p.TAdjustAmount, 0)
                      when 4 then -coalesce(p.Amount, 0) else 0 end,
       case when p.PayType in (1, 3, 5) then coalesce(p.TAdjustAmount, 0) else 0 end,
       coalesce(p.CheckDate, p.OrderDate), 1
  from XSReceive p where p.CheckFlag = 1;
GO

-- Movements of cash and bank accounts: payments, receipts, other expenses and
-- incomes, and both sides of each line of a saving or drawing bill. An
-- account settlement moves the account by its amount less the adjustment.
create view V_AccountMoves as
select p.RePayType as AccSubjectNo, p.OrderDate, p.OrderNo, 'Purchase payment'::citext as Type,
       0::numeric as NowInAmount,
       coalesce(p.Amount, 0) - case when p.PayType = 1 then coalesce(p.TAdjustAmount, 0) else 0 end as NowOutAmount
  from JHPay p where p.CheckFlag = 1 and p.RePayType is not null
union all
select r.RePayType, r.OrderDate, r.OrderNo, 'Sales gathering'::citext,
       coalesce(r.Amount, 0) - case when r.PayType = 1 then coalesce(r.TAdjustAmount, 0) else 0 end, 0
  from XSReceive r where r.CheckFlag = 1 and r.RePayType is not null
union all
select e.RePayType, e.OrderDate, e.OrderNo, 'Other-expense'::citext, 0, coalesce(e.Amount, 0)
  from CWExpense e where e.CheckFlag = 1 and e.RePayType is not null
union all
select i.RePayType, i.OrderDate, i.OrderNo, 'Other-income'::citext, coalesce(i.Amount, 0), 0
  from CWInCome i where i.CheckFlag = 1 and i.RePayType is not null
union all
select d.OutRePayType, b.OrderDate, b.OrderNo, 'Account drawing'::citext, 0, coalesce(d.Amount, 0)
  from CWBank b join CWBankDetail d on d.OrderNo = b.OrderNo where b.CheckFlag = 1 and d.OutRePayType is not null
union all
select d.InRePayType, b.OrderDate, b.OrderNo, 'Account saving'::citext, coalesce(d.Amount, 0), 0
  from CWBank b join CWBankDetail d on d.OrderNo = b.OrderNo where b.CheckFlag = 1 and d.InRePayType is not null;
GO

insert into XTSqlData (DataNo, Name, DataType, DataSql, ClientUseFlag) values
    ('SQLQryPayTotal', 'Payable summary', 'Report',
     'with p as (select cast(:BeginDate as timestamp) as b, cast(:EndDate as timestamp) + interval ''1 day'' as e, coalesce(cast(:SupplierCode as text), '''') as code, coalesce(cast(:SupplierName as text), '''') as name) select s.SupplierNo, s.SupplierCode, s.SupplierName, coalesce(s.PreAmount, 0) + coalesce(sum(case when m.OrderDate < p.b then m.HKAmount + m.FYAmount - m.YFAmount - m.FKAmount - m.AdjustAmount end), 0) as BeAmount, coalesce(sum(case when m.OrderDate >= p.b then m.HKAmount end), 0) as HKAmount, coalesce(sum(case when m.OrderDate >= p.b then m.FYAmount end), 0) as FYAmount, coalesce(sum(case when m.OrderDate >= p.b then m.YFAmount end), 0) as YFAmount, coalesce(sum(case when m.OrderDate >= p.b then m.FKAmount end), 0) as FKAmount, coalesce(sum(case when m.OrderDate >= p.b then m.AdjustAmount end), 0) as AdjustAmount, coalesce(s.PreAmount, 0) + coalesce(sum(m.HKAmount + m.FYAmount - m.YFAmount - m.FKAmount - m.AdjustAmount), 0) as EnAmount from p cross join JBSupplier s left join V_JHPayMoves m on m.SupplierNo = s.SupplierNo and m.OrderDate < p.e where (p.code = '''' or s.SupplierCode = p.code) and (p.name = '''' or s.SupplierName = p.name) group by s.SupplierNo, s.SupplierCode, s.SupplierName, s.PreAmount having coalesce(s.PreAmount, 0) <> 0 or count(m.SupplierNo) > 0 order by s.SupplierCode',
     true),
    ('SQLQryPayDetail', 'Payable list', 'Report',
     'with p as (select cast(:BeginDate as timestamp) as b, cast(:EndDate as timestamp) + interval ''1 day'' as e, coalesce(cast(:SupplierCode as text), '''') as code, coalesce(cast(:SupplierName as text), '''') as name), s as (select t.SupplierNo, t.SupplierCode, t.SupplierName, coalesce(t.PreAmount, 0) as PreAmount from p cross join JBSupplier t where (p.code = '''' or t.SupplierCode = p.code) and (p.name = '''' or t.SupplierName = p.name)), r as (select s.SupplierNo, 0 as Part, null::timestamp as OrderDate, ''''::citext as OrderNo, ''Beginning payable''::citext as Type, 0::numeric as HKAmount, 0::numeric as FYAmount, 0::numeric as YFAmount, 0::numeric as FKAmount, 0::numeric as AdjustAmount, null::timestamp as CheckDate, 0 as Rank, s.PreAmount + coalesce(sum(m.HKAmount + m.FYAmount - m.YFAmount - m.FKAmount - m.AdjustAmount), 0) as Opening from p cross join s left join V_JHPayMoves m on m.SupplierNo = s.SupplierNo and m.OrderDate < p.b group by s.SupplierNo, s.PreAmount having s.PreAmount + coalesce(sum(m.HKAmount + m.FYAmount - m.YFAmount - m.FKAmount - m.AdjustAmount), 0) <> 0 or exists (select 1 from V_JHPayMoves x where x.SupplierNo = s.SupplierNo and x.OrderDate >= min(p.b) and x.OrderDate < min(p.e)) union all select m.SupplierNo, 1, m.OrderDate, m.OrderNo, m.Type, m.HKAmount, m.FYAmount, m.YFAmount, m.FKAmount, m.AdjustAmount, m.CheckDate, m.Rank, 0 from p cross join s join V_JHPayMoves m on m.SupplierNo = s.SupplierNo and m.OrderDate >= p.b and m.OrderDate < p.e) select r.SupplierNo, row_number() over w as LineNo, s.SupplierCode, s.SupplierName, r.OrderDate, r.OrderNo as OrderNO, r.Type, r.HKAmount, r.FYAmount, r.YFAmount, r.FKAmount, r.AdjustAmount, sum(r.Opening + r.HKAmount + r.FYAmount - r.YFAmount - r.FKAmount - r.AdjustAmount) over (w rows unbounded preceding) as EnAmount from r join s on s.SupplierNo = r.SupplierNo where (select b from p) is not null window w as (partition by r.SupplierNo order by r.Part, r.OrderDate::date, r.CheckDate, r.Rank, r.OrderNo) order by s.SupplierCode, r.SupplierNo, LineNo',
     true),
    ('SQLQryRecTotal', 'Receivable summary', 'Report',
     'with p as (select cast(:BeginDate as timestamp) as b, cast(:EndDate as timestamp) + interval ''1 day'' as e, coalesce(cast(:ClientCode as text), '''') as code, coalesce(cast(:ClientName as text), '''') as name) select s.ClientNo, s.ClientCode, s.ClientName, coalesce(s.PreAmount, 0) + coalesce(sum(case when m.OrderDate < p.b then m.HKAmount + m.FYAmount - m.YSAmount - m.SKAmount - m.AdjustAmount end), 0) as BeAmount, coalesce(sum(case when m.OrderDate >= p.b then m.HKAmount end), 0) as HKAmount, coalesce(sum(case when m.OrderDate >= p.b then m.FYAmount end), 0) as FYAmount, coalesce(sum(case when m.OrderDate >= p.b then m.YSAmount end), 0) as YSAmount, coalesce(sum(case when m.OrderDate >= p.b then m.SKAmount end), 0) as SKAmount, coalesce(sum(case when m.OrderDate >= p.b then m.AdjustAmount end), 0) as AdjustAmount, coalesce(s.PreAmount, 0) + coalesce(sum(m.HKAmount + m.FYAmount - m.YSAmount - m.SKAmount - m.AdjustAmount), 0) as EnAmount from p cross join JBClient s left join V_XSRecMoves m on m.ClientNo = s.ClientNo and m.OrderDate < p.e where (p.code = '''' or s.ClientCode = p.code) and (p.name = '''' or s.ClientName = p.name) group by s.ClientNo, s.ClientCode, s.ClientName, s.PreAmount having coalesce(s.PreAmount, 0) <> 0 or count(m.ClientNo) > 0 order by s.ClientCode',
     true),
    ('SQLQryRecDetail', 'Receivable list', 'Report',
     'with p as (select cast(:BeginDate as timestamp) as b, cast(:EndDate as timestamp) + interval ''1 day'' as e, coalesce(cast(:ClientCode as text), '''') as code, coalesce(cast(:ClientName as text), '''') as name), s as (select t.ClientNo, t.ClientCode, t.ClientName, coalesce(t.PreAmount, 0) as PreAmount from p cross join JBClient t where (p.code = '''' or t.ClientCode = p.code) and (p.name = '''' or t.ClientName = p.name)), r as (select s.ClientNo, 0 as Part, null::timestamp as OrderDate, ''''::citext as OrderNo, ''Beginning receivable''::citext as Type, 0::numeric as HKAmount, 0::numeric as FYAmount, 0::numeric as YSAmount, 0::numeric as SKAmount, 0::numeric as AdjustAmount, null::timestamp as CheckDate, 0 as Rank, s.PreAmount + coalesce(sum(m.HKAmount + m.FYAmount - m.YSAmount - m.SKAmount - m.AdjustAmount), 0) as Opening from p cross join s left join V_XSRecMoves m on m.ClientNo = s.ClientNo and m.OrderDate < p.b group by s.ClientNo, s.PreAmount having s.PreAmount + coalesce(sum(m.HKAmount + m.FYAmount - m.YSAmount - m.SKAmount - m.AdjustAmount), 0) <> 0 or exists (select 1 from V_XSRecMoves x where x.ClientNo = s.ClientNo and x.OrderDate >= min(p.b) and x.OrderDate < min(p.e)) union all select m.ClientNo, 1, m.OrderDate, m.OrderNo, m.Type, m.HKAmount, m.FYAmount, m.YSAmount, m.SKAmount, m.AdjustAmount, m.CheckDate, m.Rank, 0 from p cross join s join V_XSRecMoves m on m.ClientNo = s.ClientNo and m.OrderDate >= p.b and m.OrderDate < p.e) select r.ClientNo, row_number() over w as LineNo, s.ClientCode, s.ClientName, r.OrderDate, r.OrderNo as OrderNO, r.Type, r.HKAmount, r.FYAmount, r.YSAmount, r.SKAmount, r.AdjustAmount, sum(r.Opening + r.HKAmount + r.FYAmount - r.YSAmount - r.SKAmount - r.AdjustAmount) over (w rows unbounded preceding) as EnAmount from r join s on s.ClientNo = r.ClientNo where (select b from p) is not null window w as (partition by r.ClientNo order by r.Part, r.OrderDate::date, r.CheckDate, r.Rank, r.OrderNo) order by s.ClientCode, r.ClientNo, LineNo',
     true),
    ('SqlQryAccountTotal', 'Cash and bank summary', 'Report',
     'with p as (select cast(:BeginDate as timestamp) as b, cast(:EndDate as timestamp) + interval ''1 day'' as e, coalesce(trim(cast(:AccSubjectCode as text)), '''') as code, coalesce(trim(cast(:AccSubjectName as text)), '''') as name) select a.AccSubjectNo, a.AccSubjectCode, a.AccSubjectName, coalesce(a.BeginAmount, 0) + coalesce(sum(case when m.OrderDate < p.b then m.NowInAmount - m.NowOutAmount end), 0) as BeginAmount, coalesce(sum(case when m.OrderDate >= p.b then m.NowInAmount end), 0) as NowInAmount, coalesce(sum(case when m.OrderDate >= p.b then m.NowOutAmount end), 0) as NowOutAmount, coalesce(a.BeginAmount, 0) + coalesce(sum(m.NowInAmount - m.NowOutAmount), 0) as EndAmount from p cross join JBAccountDetail a left join V_AccountMoves m on m.AccSubjectNo = a.AccSubjectNo and m.OrderDate < p.e where p.b is not null and (p.code = '''' or a.AccSubjectCode = p.code) and (p.name = '''' or a.AccSubjectName = p.name) group by a.AccSubjectNo, a.AccSubjectCode, a.AccSubjectName, a.BeginAmount order by a.AccSubjectCode',
     true),
    ('SqlQryAccountDetail', 'Cash and bank list', 'Report',
     'with p as (select cast(:BeginDate as timestamp) as b, cast(:EndDate as timestamp) + interval ''1 day'' as e, coalesce(trim(cast(:AccSubjectCode as text)), '''') as code, coalesce(trim(cast(:AccSubjectName as text)), '''') as name), s as (select a.* from p cross join JBAccountDetail a where (p.code = '''' or a.AccSubjectCode = p.code) and (p.name = '''' or a.AccSubjectName = p.name)), r as (select s.AccSubjectNo, 0 as Part, null::timestamp as OrderDate, ''''::citext as OrderNo, ''Beginning Amount''::citext as Type, 0::numeric as NowInAmount, 0::numeric as NowOutAmount, coalesce(s.BeginAmount, 0) + coalesce(sum(m.NowInAmount - m.NowOutAmount), 0) as Opening from p cross join s left join V_AccountMoves m on m.AccSubjectNo = s.AccSubjectNo and m.OrderDate < p.b group by s.AccSubjectNo, s.BeginAmount having coalesce(s.BeginAmount, 0) + coalesce(sum(m.NowInAmount - m.NowOutAmount), 0) <> 0 or exists (select 1 from V_AccountMoves x where x.AccSubjectNo = s.AccSubjectNo and x.OrderDate >= min(p.b) and x.OrderDate < min(p.e)) union all select m.AccSubjectNo, 1, m.OrderDate, m.OrderNo, m.Type, m.NowInAmount, m.NowOutAmount, 0 from p cross join s join V_AccountMoves m on m.AccSubjectNo = s.AccSubjectNo and m.OrderDate >= p.b and m.OrderDate < p.e) select r.AccSubjectNo, row_number() over w as LineNo, s.AccSubjectCode, s.AccSubjectName, r.OrderDate, r.OrderNo, r.Type, r.NowInAmount, r.NowOutAmount, sum(r.Opening + r.NowInAmount - r.NowOutAmount) over (w rows unbounded preceding) as EndAmount from r join s on s.AccSubjectNo = r.AccSubjectNo where (select b from p) is not null window w as (partition by r.AccSubjectNo order by r.Part, r.OrderDate, r.OrderNo) order by s.AccSubjectCode, r.AccSubjectNo, LineNo',
     true),
    ('SqlQryClientQKTotal', 'Sales un-gathering bills', 'Report',
     'select OrderNO, OrderDate, ClientCode, ClientName, EmployeeName, Amount, PayAmount, QKAmount, AdjustAmount, Days from (select v.PDOrderNo as OrderNO, v.ORderDate as OrderDate, s.ClientCode, s.ClientName, v.EmployeeName, coalesce(v.NeedPayAmount, 0) as Amount, coalesce(v.PayAmount, 0) as PayAmount, coalesce(v.NeedPayAmount, 0) - v.RealPayAmount as QKAmount, coalesce(v.AdjustAmount, 0) as AdjustAmount, current_date - v.ORderDate::date as Days from V_XSPayOpenBills v left join JBClient s on s.ClientNo = v.ClientNo where v.CheckFlag = 1 and coalesce(v.NeedPayAmount, 0) - v.RealPayAmount <> 0) a where %s',
     true),
    ('SqlQrySupplierTotal', 'Purchase un-payment bills', 'Report',
     'select OrderNO, OrderDate, SupplierCode, SupplierName, EmployeeName, Amount, PayAmount, FKAmount, AdjustAmount, Days from (select v.PDOrderNo as OrderNO, v.ORderDate as OrderDate, s.SupplierCode, s.SupplierName, v.EmployeeName, coalesce(v.NeedPayAmount, 0) as Amount, coalesce(v.PayAmount, 0) as PayAmount, coalesce(v.NeedPayAmount, 0) - v.RealPayAmount as FKAmount, coalesce(v.AdjustAmount, 0) as AdjustAmount, current_date - v.ORderDate::date as Days from V_JHPayOpenBills v left join JBSupplier s on s.SupplierNo = v.SupplierNo where v.CheckFlag = 1 and coalesce(v.NeedPayAmount, 0) - v.RealPayAmount <> 0) a where %s',
     true),
    ('SQLQryXSMLClientTotal', 'Client sales gross profit summary', 'Report',
     'select ClientCode, ClientName, sum(Amount) as Amount, sum(CKAmount) as CKAmount, sum(ProfitAmount) as ProfitAmount from (select c.OrderNo, d.SerialNo, c.OrderDate, (case when c.InOutTypeNo = 2 then ''Sales return'' else ''Sales deliver'' end)::citext as Type, k.ClientCode, k.ClientName, t.StoreName, g.GoodsCode, g.GoodsName, s.f * coalesce(d.Quantity, 0) as Quantity, s.f * coalesce(d.Amount, 0) as Amount, s.f * coalesce(d.CKAmount, 0) as CKAmount, s.f * (coalesce(d.Amount, 0) - coalesce(d.CKAmount, 0)) as ProfitAmount from CKXSCheck c join CKXSCheckDetail d on d.OrderNo = c.OrderNo cross join lateral (select case when c.InOutTypeNo = 2 then -1 else 1 end as f) s left join JBClient k on k.ClientNo = c.ClientNo left join JBStore t on t.StoreNo = c.StoreNo left join JBGoods g on g.GoodsNo = d.GoodsNo where c.CheckFlag = 1) a where %s group by ClientCode, ClientName order by ClientCode',
     true),
    ('SQLQryXSGoodsTotal', 'Goods sales gross profit summary', 'Report',
     'select GoodsCode, GoodsName, sum(Quantity) as Quantity, sum(Amount) as Amount, sum(CKAmount) as CKAmount, sum(ProfitAmount) as ProfitAmount from (select c.OrderNo, d.SerialNo, c.OrderDate, (case when c.InOutTypeNo = 2 then ''Sales return'' else ''Sales deliver'' end)::citext as Type, k.ClientCode, k.ClientName, t.StoreName, g.GoodsCode, g.GoodsName, s.f * coalesce(d.Quantity, 0) as Quantity, s.f * coalesce(d.Amount, 0) as Amount, s.f * coalesce(d.CKAmount, 0) as CKAmount, s.f * (coalesce(d.Amount, 0) - coalesce(d.CKAmount, 0)) as ProfitAmount from CKXSCheck c join CKXSCheckDetail d on d.OrderNo = c.OrderNo cross join lateral (select case when c.InOutTypeNo = 2 then -1 else 1 end as f) s left join JBClient k on k.ClientNo = c.ClientNo left join JBStore t on t.StoreNo = c.StoreNo left join JBGoods g on g.GoodsNo = d.GoodsNo where c.CheckFlag = 1) a where %s group by GoodsCode, GoodsName order by GoodsCode',
     true),
    ('SQLQryXSMLDetail', 'Sales gross profit list', 'Report',
     'select OrderNo, SerialNo, OrderDate, Type, ClientName, StoreName, GoodsCode, GoodsName, Quantity, Amount, CKAmount, ProfitAmount from (select c.OrderNo, d.SerialNo, c.OrderDate, (case when c.InOutTypeNo = 2 then ''Sales return'' else ''Sales deliver'' end)::citext as Type, k.ClientCode, k.ClientName, t.StoreName, g.GoodsCode, g.GoodsName, s.f * coalesce(d.Quantity, 0) as Quantity, s.f * coalesce(d.Amount, 0) as Amount, s.f * coalesce(d.CKAmount, 0) as CKAmount, s.f * (coalesce(d.Amount, 0) - coalesce(d.CKAmount, 0)) as ProfitAmount from CKXSCheck c join CKXSCheckDetail d on d.OrderNo = c.OrderNo cross join lateral (select case when c.InOutTypeNo = 2 then -1 else 1 end as f) s left join JBClient k on k.ClientNo = c.ClientNo left join JBStore t on t.StoreNo = c.StoreNo left join JBGoods g on g.GoodsNo = d.GoodsNo where c.CheckFlag = 1) a where %s',
     true),
    ('SQLQryXSMLOrderDetail', 'Per business sales gross profit bill', 'Report',
     'select OrderNo, OrderDate, Type, ClientName, StoreName, sum(Amount) as Amount, sum(CKAmount) as CKAmount, sum(ProfitAmount) as ProfitAmount from (select c.OrderNo, d.SerialNo, c.OrderDate, (case when c.InOutTypeNo = 2 then ''Sales return'' else ''Sales deliver'' end)::citext as Type, k.ClientCode, k.ClientName, t.StoreName, g.GoodsCode, g.GoodsName, s.f * coalesce(d.Quantity, 0) as Quantity, s.f * coalesce(d.Amount, 0) as Amount, s.f * coalesce(d.CKAmount, 0) as CKAmount, s.f * (coalesce(d.Amount, 0) - coalesce(d.CKAmount, 0)) as ProfitAmount from CKXSCheck c join CKXSCheckDetail d on d.OrderNo = c.OrderNo cross join lateral (select case when c.InOutTypeNo = 2 then -1 else 1 end as f) s left join JBClient k on k.ClientNo = c.ClientNo left join JBStore t on t.StoreNo = c.StoreNo left join JBGoods g on g.GoodsNo = d.GoodsNo where c.CheckFlag = 1) a where %s group by OrderNo, OrderDate, Type, ClientName, StoreName order by OrderNo',
     true),
    ('SQLQryXSZSTotal', 'Unsalable goods summary', 'Report',
     'with p as (select cast(:BeginDate as timestamp) as b, cast(:EndDate as timestamp) + interval ''1 day'' as e, coalesce(cast(:GoodsTypeName as text), '''') as typename, coalesce(trim(cast(:GoodsCode as text)), '''') as code, coalesce(trim(cast(:GoodsName as text)), '''') as name, coalesce(trim(cast(:ClientCode as text)), '''') as clientcode, coalesce(trim(cast(:ClientName as text)), '''') as clientname, coalesce(trim(cast(:DepartmentName as text)), '''') as department, coalesce(trim(cast(:EmployeeName as text)), '''') as employee, cast(:OutQuantity as numeric) as outless, cast(:Quantity as numeric) as stockmore, coalesce(trim(cast(:StoreName as text)), '''') as store), s as (select c.GoodsNo, sum(c.Quantity) as Quantity, sum(c.Amount) as Amount from p cross join CKCurrStore c join JBStore t on t.StoreNo = c.StoreNo where p.store = '''' or t.StoreName = p.store group by c.GoodsNo), o as (select d.GoodsNo, sum(case when c.InOutTypeNo = 2 then -1 else 1 end * coalesce(d.Quantity, 0)) as OutQuantity, sum(case when c.InOutTypeNo = 2 then -1 else 1 end * coalesce(d.CKAmount, 0)) as OutCKAmount from p cross join CKXSCheck c join CKXSCheckDetail d on d.OrderNo = c.OrderNo left join JBClient k on k.ClientNo = c.ClientNo left join JBDepartMent dp on dp.DepartmentNo = c.DepartmentNo left join JBEmployee em on em.EmployeeNo = c.EmployeeNo left join JBStore t on t.StoreNo = c.StoreNo where c.CheckFlag = 1 and (p.b is null or c.OrderDate >= p.b) and (p.e is null or c.OrderDate < p.e) and (p.clientcode = '''' or k.ClientCode = p.clientcode) and (p.clientname = '''' or k.ClientName = p.clientname) and (p.department = '''' or dp.DepartmentName = p.department) and (p.employee = '''' or em.EmployeeName = p.employee) and (p.store = '''' or t.StoreName = p.store) group by d.GoodsNo) select g.GoodsCode, g.GoodsName, t.GoodsTypeName, coalesce(s.Quantity, 0) as Quantity, coalesce(s.Amount, 0) as Amount, coalesce(o.OutQuantity, 0) as OutQuantity, coalesce(o.OutCKAmount, 0) as OutCKAmount from p cross join JBGoods g left join JBGoodsType t on t.GoodsTypeNo = g.GoodsTypeNo left join s on s.GoodsNo = g.GoodsNo left join o on o.GoodsNo = g.GoodsNo where (p.typename = '''' or t.GoodsTypeName = p.typename) and (p.code = '''' or g.GoodsCode = p.code) and (p.name = '''' or g.GoodsName = p.name) and (p.outless is null or coalesce(o.OutQuantity, 0) < p.outless) and (p.stockmore is null or coalesce(s.Quantity, 0) > p.stockmore) and (p.store = '''' or s.GoodsNo is not null) order by g.GoodsCode',
     true),
    ('SQLQryCKXSMonthTotal', 'Monthly sales summary', 'Report',
     'with p as (select date_trunc(''month'', cast(:MonthDate as timestamp)) as b, date_trunc(''month'', cast(:MonthDate as timestamp)) + interval ''1 month'' as e, coalesce(cast(:GoodsTypeName as text), '''') as typename, coalesce(trim(cast(:GoodsCode as text)), '''') as code, coalesce(trim(cast(:GoodsName as text)), '''') as name), s as (select c.GoodsNo, sum(c.Quantity) as Quantity, max(c.CostPrice) as CostPrice from CKCurrStore c group by c.GoodsNo), m as (select d.GoodsNo, c.OrderDate, case when c.InOutTypeNo = 2 then -1 else 1 end * coalesce(d.Quantity, 0) as Qty, 0::numeric as SaleQty, 0::numeric as SaleReQty, 0::numeric as SaleCK, 0::numeric as SaleReCK from CKJHCheck c join CKJHCheckDetail d on d.OrderNo = c.OrderNo where c.CheckFlag = 1 union all select d.GoodsNo, c.OrderDate, case when c.InOutTypeNo = 2 then 1 else -1 end * coalesce(d.Quantity, 0), case when c.InOutTypeNo = 2 then 0 else coalesce(d.Quantity, 0) end, case when c.InOutTypeNo = 2 then coalesce(d.Quantity, 0) else 0 end, case when c.InOutTypeNo = 2 then 0 else coalesce(d.CKAmount, 0) end, case when c.InOutTypeNo = 2 then coalesce(d.CKAmount, 0) else 0 end from CKXSCheck c join CKXSCheckDetail d on d.OrderNo = c.OrderNo where c.CheckFlag = 1), g as (select g.GoodsNo, g.GoodsCode, g.GoodsName, t.GoodsTypeName, coalesce(s.Quantity, 0) as Quantity, coalesce(s.CostPrice, 0) as CostPrice, coalesce(sum(m.Qty) filter (where m.OrderDate >= p.e), 0) as AfterQty, coalesce(sum(m.Qty) filter (where m.OrderDate >= p.b and m.OrderDate < p.e), 0) as InQty, coalesce(sum(m.SaleQty) filter (where m.OrderDate >= p.b and m.OrderDate < p.e), 0) as SaleQuantity, coalesce(sum(m.SaleCK) filter (where m.OrderDate >= p.b and m.OrderDate < p.e), 0) as SaleCKAmount, coalesce(sum(m.SaleReQty) filter (where m.OrderDate >= p.b and m.OrderDate < p.e), 0) as SaleReQuantity, coalesce(sum(m.SaleReCK) filter (where m.OrderDate >= p.b and m.OrderDate < p.e), 0) as SaleReCKAmount from p cross join JBGoods g left join JBGoodsType t on t.GoodsTypeNo = g.GoodsTypeNo left join s on s.GoodsNo = g.GoodsNo left join m on m.GoodsNo = g.GoodsNo where p.b is not null and (p.typename = '''' or t.GoodsTypeName = p.typename) and (p.code = '''' or g.GoodsCode = p.code) and (p.name = '''' or g.GoodsName = p.name) group by g.GoodsNo, g.GoodsCode, g.GoodsName, t.GoodsTypeName, s.Quantity, s.CostPrice) select GoodsCode, GoodsName, GoodsTypeName, Quantity - AfterQty - InQty as BeQuantity, (Quantity - AfterQty - InQty) * CostPrice as BeAmount, SaleQuantity, SaleCKAmount, SaleReQuantity, SaleReCKAmount, SaleQuantity - SaleReQuantity as RealSaleQuantity, SaleCKAmount - SaleReCKAmount as RealSaleCKAmount, Quantity - AfterQty as EnQuantity, (Quantity - AfterQty) * CostPrice as EnAmount from g where Quantity <> 0 or AfterQty <> 0 or InQty <> 0 or SaleQuantity <> 0 or SaleReQuantity <> 0 order by GoodsCode',
     true),
    ('SQLQryNewGoodsTotal', 'New goods purchase, sales and stock', 'Report',
     'select * from (select g.GoodsCode, g.GoodsName, coalesce((select sum(case when c.InOutTypeNo = 2 then -1 else 1 end * coalesce(d.Quantity, 0)) from CKJHCheck c join CKJHCheckDetail d on d.OrderNo = c.OrderNo where c.CheckFlag = 1 and d.GoodsNo = g.GoodsNo), 0) as InQuantity, coalesce((select sum(case when c.InOutTypeNo = 2 then -1 else 1 end * coalesce(d.Amount, 0)) from CKJHCheck c join CKJHCheckDetail d on d.OrderNo = c.OrderNo where c.CheckFlag = 1 and d.GoodsNo = g.GoodsNo), 0) as InAmount, coalesce((select sum(case when c.InOutTypeNo = 2 then -1 else 1 end * coalesce(d.Quantity, 0)) from CKXSCheck c join CKXSCheckDetail d on d.OrderNo = c.OrderNo where c.CheckFlag = 1 and d.GoodsNo = g.GoodsNo), 0) as OutQuantity, coalesce((select sum(case when c.InOutTypeNo = 2 then -1 else 1 end * coalesce(d.Amount, 0)) from CKXSCheck c join CKXSCheckDetail d on d.OrderNo = c.OrderNo where c.CheckFlag = 1 and d.GoodsNo = g.GoodsNo), 0) as OutAmount, coalesce((select sum(s.Quantity) from CKCurrStore s where s.GoodsNo = g.GoodsNo), 0) as Quantity, coalesce((select sum(s.Amount) from CKCurrStore s where s.GoodsNo = g.GoodsNo), 0) as Amount from JBGoods g) a where %s',
     true),
    ('SqlQryCKJHCheckAlas', 'Purchase price analysis', 'Report',
     'with p as (select cast(:BeginDate as timestamp) as b, cast(:EndDate as timestamp) + interval ''1 day'' as e, coalesce(trim(cast(:GoodsCode as text)), '''') as code, coalesce(trim(cast(:GoodsName as text)), '''') as name), l as (select g.GoodsNo, g.GoodsCode, g.GoodsName, g.BaseUnit as UnitName, d.Price, c.OrderDate, c.OrderNo, d.SerialNo from p cross join CKJHCheck c join CKJHCheckDetail d on d.OrderNo = c.OrderNo join JBGoods g on g.GoodsNo = d.GoodsNo where c.CheckFlag = 1 and c.InOutTypeNo = 1 and c.OrderDate >= p.b and c.OrderDate < p.e and (p.code = '''' or g.GoodsCode = p.code) and (p.name = '''' or g.GoodsName = p.name)) select l.GoodsCode, l.GoodsName, l.UnitName, min(l.Price) as MinPrice, max(l.Price) as MaxPrice, round(avg(l.Price), 4) as AvgPrice, (array_agg(l.Price order by l.OrderDate desc, l.OrderNo desc, l.SerialNo desc))[1] as LastPrice, sum(1) as Quantity from l group by l.GoodsNo, l.GoodsCode, l.GoodsName, l.UnitName order by l.GoodsCode',
     true),
    ('SqlQryCKXSCheckAlas', 'Sales price analysis', 'Report',
     'with p as (select cast(:BeginDate as timestamp) as b, cast(:EndDate as timestamp) + interval ''1 day'' as e, coalesce(trim(cast(:GoodsCode as text)), '''') as code, coalesce(trim(cast(:GoodsName as text)), '''') as name), l as (select g.GoodsNo, g.GoodsCode, g.GoodsName, g.BaseUnit as UnitName, d.Price, c.OrderDate, c.OrderNo, d.SerialNo from p cross join CKXSCheck c join CKXSCheckDetail d on d.OrderNo = c.OrderNo join JBGoods g on g.GoodsNo = d.GoodsNo where c.CheckFlag = 1 and c.InOutTypeNo = 1 and c.OrderDate >= p.b and c.OrderDate < p.e and (p.code = '''' or g.GoodsCode = p.code) and (p.name = '''' or g.GoodsName = p.name)) select l.GoodsCode, l.GoodsName, l.UnitName, min(l.Price) as MinPrice, max(l.Price) as MaxPrice, round(avg(l.Price), 4) as AvgPrice, (array_agg(l.Price order by l.OrderDate desc, l.OrderNo desc, l.SerialNo desc))[1] as LastPrice, sum(1) as Quantity from l group by l.GoodsNo, l.GoodsCode, l.GoodsName, l.UnitName order by l.GoodsCode',
     true);
GO

insert into XTSqlField (DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag,
                        ClientWidth, ClientVisibleFlag, CClientName) values
    ('SQLQryPayTotal', 1, 'SupplierCode', 'Supplier Code', 130, true, true, false, true, 130, true, 'Supplier Code'),
    ('SQLQryPayTotal', 2, 'SupplierName', 'Supplier', 140, true, true, false, false, 140, true, 'Supplier'),
    ('SQLQryPayTotal', 3, 'BeAmount', 'Beginning', 110, true, true, false, false, 110, true, 'Beginning'),
    ('SQLQryPayTotal', 4, 'HKAmount', 'Purchases', 100, true, true, false, false, 100, true, 'Purchases'),
    ('SQLQryPayTotal', 5, 'FYAmount', 'On behalf', 100, true, true, false, false, 100, true, 'On behalf'),
    ('SQLQryPayTotal', 6, 'YFAmount', 'Paid', 100, true, true, false, false, 100, true, 'Paid'),
    ('SQLQryPayTotal', 7, 'FKAmount', 'Advance offset', 140, true, true, false, false, 140, true, 'Advance offset'),
    ('SQLQryPayTotal', 8, 'AdjustAmount', 'Adjustment', 100, true, true, false, false, 100, true, 'Adjustment'),
    ('SQLQryPayTotal', 9, 'EnAmount', 'Balance', 110, true, true, false, false, 110, true, 'Balance'),
    ('SQLQryPayDetail', 1, 'SupplierNo', 'Supplier No.', 110, true, true, false, false, 110, true, 'Supplier No.'),
    ('SQLQryPayDetail', 2, 'LineNo', 'Row', 60, true, true, false, false, 60, true, 'Row'),
    ('SQLQryPayDetail', 3, 'SupplierCode', 'Supplier Code', 130, true, true, false, false, 130, true, 'Supplier Code'),
    ('SQLQryPayDetail', 4, 'SupplierName', 'Supplier', 140, true, true, false, false, 140, true, 'Supplier'),
    ('SQLQryPayDetail', 5, 'OrderDate', 'Date', 100, true, true, false, false, 100, true, 'Date'),
    ('SQLQryPayDetail', 6, 'OrderNO', 'Bill No.', 120, true, true, false, true, 120, true, 'Bill No.'),
    ('SQLQryPayDetail', 7, 'Type', 'Type', 150, true, true, false, false, 150, true, 'Type'),
    ('SQLQryPayDetail', 8, 'HKAmount', 'Purchases', 100, true, true, false, false, 100, true, 'Purchases'),
    ('SQLQryPayDetail', 9, 'FYAmount', 'On behalf', 100, true, true, false, false, 100, true, 'On behalf'),
    ('SQLQryPayDetail', 10, 'YFAmount', 'Paid', 100, true, true, false, false, 100, true, 'Paid'),
    ('SQLQryPayDetail', 11, 'FKAmount', 'Advance offset', 140, true, true, false, false, 140, true, 'Advance offset'),
    ('SQLQryPayDetail', 12, 'AdjustAmount', 'Adjustment', 100, true, true, false, false, 100, true, 'Adjustment'),
    ('SQLQryPayDetail', 13, 'EnAmount', 'Balance', 110, true, true, false, false, 110, true, 'Balance'),
    ('SQLQryRecTotal', 1, 'ClientCode', 'Client Code', 110, true, true, false, true, 110, true, 'Client Code'),
    ('SQLQryRecTotal', 2, 'ClientName', 'Client', 140, true, true, false, false, 140, true, 'Client'),
    ('SQLQryRecTotal', 3, 'BeAmount', 'Beginning', 110, true, true, false, false, 110, true, 'Beginning'),
    ('SQLQryRecTotal', 4, 'HKAmount', 'Sales', 100, true, true, false, false, 100, true, 'Sales'),
    ('SQLQryRecTotal', 5, 'FYAmount', 'On behalf', 100, true, true, false, false, 100, true, 'On behalf'),
    ('SQLQryRecTotal', 6, 'YSAmount', 'Received', 100, true, true, false, false, 100, true, 'Received'),
    ('SQLQryRecTotal', 7, 'SKAmount', 'Advance offset', 140, true, true, false, false, 140, true, 'Advance offset'),
    ('SQLQryRecTotal', 8, 'AdjustAmount', 'Adjustment', 100, true, true, false, false, 100, true, 'Adjustment'),
    ('SQLQryRecTotal', 9, 'EnAmount', 'Balance', 110, true, true, false, false, 110, true, 'Balance'),
    ('SQLQryRecDetail', 1, 'ClientNo', 'Client No.', 110, true, true, false, false, 110, true, 'Client No.'),
    ('SQLQryRecDetail', 2, 'LineNo', 'Row', 60, true, true, false, false, 60, true, 'Row'),
    ('SQLQryRecDetail', 3, 'ClientCode', 'Client Code', 110, true, true, false, false, 110, true, 'Client Code'),
    ('SQLQryRecDetail', 4, 'ClientName', 'Client', 140, true, true, false, false, 140, true, 'Client'),
    ('SQLQryRecDetail', 5, 'OrderDate', 'Date', 100, true, true, false, false, 100, true, 'Date'),
    ('SQLQryRecDetail', 6, 'OrderNO', 'Bill No.', 120, true, true, false, true, 120, true, 'Bill No.'),
    ('SQLQryRecDetail', 7, 'Type', 'Type', 150, true, true, false, false, 150, true, 'Type'),
    ('SQLQryRecDetail', 8, 'HKAmount', 'Sales', 100, true, true, false, false, 100, true, 'Sales'),
    ('SQLQryRecDetail', 9, 'FYAmount', 'On behalf', 100, true, true, false, false, 100, true, 'On behalf'),
    ('SQLQryRecDetail', 10, 'YSAmount', 'Received', 100, true, true, false, false, 100, true, 'Received'),
    ('SQLQryRecDetail', 11, 'SKAmount', 'Advance offset', 140, true, true, false, false, 140, true, 'Advance offset'),
    ('SQLQryRecDetail', 12, 'AdjustAmount', 'Adjustment', 100, true, true, false, false, 100, true, 'Adjustment'),
    ('SQLQryRecDetail', 13, 'EnAmount', 'Balance', 110, true, true, false, false, 110, true, 'Balance'),
    ('SqlQryAccountTotal', 1, 'AccSubjectNo', 'Account No.', 110, true, true, false, false, 110, true, 'Account No.'),
    ('SqlQryAccountTotal', 2, 'AccSubjectCode', 'Account Code', 120, true, true, false, true, 120, true, 'Account Code'),
    ('SqlQryAccountTotal', 3, 'AccSubjectName', 'Account', 140, true, true, false, false, 140, true, 'Account'),
    ('SqlQryAccountTotal', 4, 'BeginAmount', 'Beginning', 110, true, true, false, false, 110, true, 'Beginning'),
    ('SqlQryAccountTotal', 5, 'NowInAmount', 'In', 100, true, true, false, false, 100, true, 'In'),
    ('SqlQryAccountTotal', 6, 'NowOutAmount', 'Out', 100, true, true, false, false, 100, true, 'Out'),
    ('SqlQryAccountTotal', 7, 'EndAmount', 'Balance', 110, true, true, false, false, 110, true, 'Balance'),
    ('SqlQryAccountDetail', 1, 'AccSubjectNo', 'Account No.', 110, true, true, false, false, 110, true, 'Account No.'),
    ('SqlQryAccountDetail', 2, 'LineNo', 'Row', 60, true, true, false, false, 60, true, 'Row'),
    ('SqlQryAccountDetail', 3, 'AccSubjectCode', 'Account Code', 120, true, true, false, false, 120, true, 'Account Code'),
    ('SqlQryAccountDetail', 4, 'AccSubjectName', 'Account', 140, true, true, false, false, 140, true, 'Account'),
    ('SqlQryAccountDetail', 5, 'OrderDate', 'Date', 100, true, true, false, false, 100, true, 'Date'),
    ('SqlQryAccountDetail', 6, 'OrderNo', 'Bill No.', 120, true, true, false, true, 120, true, 'Bill No.'),
    ('SqlQryAccountDetail', 7, 'Type', 'Type', 150, true, true, false, false, 150, true, 'Type'),
    ('SqlQryAccountDetail', 8, 'NowInAmount', 'In', 100, true, true, false, false, 100, true, 'In'),
    ('SqlQryAccountDetail', 9, 'NowOutAmount', 'Out', 100, true, true, false, false, 100, true, 'Out'),
    ('SqlQryAccountDetail', 10, 'EndAmount', 'Balance', 110, true, true, false, false, 110, true, 'Balance'),
    ('SqlQryClientQKTotal', 1, 'OrderNO', 'Bill No.', 120, true, true, false, true, 120, true, 'Bill No.'),
    ('SqlQryClientQKTotal', 2, 'OrderDate', 'Date', 100, true, true, false, false, 100, true, 'Date'),
    ('SqlQryClientQKTotal', 3, 'ClientCode', 'Client Code', 110, true, true, false, false, 110, true, 'Client Code'),
    ('SqlQryClientQKTotal', 4, 'ClientName', 'Client', 140, true, true, false, false, 140, true, 'Client'),
    ('SqlQryClientQKTotal', 5, 'EmployeeName', 'Seller', 100, true, true, false, false, 100, true, 'Seller'),
    ('SqlQryClientQKTotal', 6, 'Amount', 'Amount', 100, true, true, false, false, 100, true, 'Amount'),
    ('SqlQryClientQKTotal', 7, 'PayAmount', 'Paid', 100, true, true, false, false, 100, true, 'Paid'),
    ('SqlQryClientQKTotal', 8, 'QKAmount', 'Outstanding', 110, true, true, false, false, 110, true, 'Outstanding'),
    ('SqlQryClientQKTotal', 9, 'AdjustAmount', 'Adjustment', 100, true, true, false, false, 100, true, 'Adjustment'),
    ('SqlQryClientQKTotal', 10, 'Days', 'Days outstanding', 140, true, true, false, false, 140, true, 'Days outstanding'),
    ('SqlQrySupplierTotal', 1, 'OrderNO', 'Bill No.', 120, true, true, false, true, 120, true, 'Bill No.'),
    ('SqlQrySupplierTotal', 2, 'OrderDate', 'Date', 100, true, true, false, false, 100, true, 'Date'),
    ('SqlQrySupplierTotal', 3, 'SupplierCode', 'Supplier Code', 130, true, true, false, false, 130, true, 'Supplier Code'),
    ('SqlQrySupplierTotal', 4, 'SupplierName', 'Supplier', 140, true, true, false, false, 140, true, 'Supplier'),
    ('SqlQrySupplierTotal', 5, 'EmployeeName', 'Seller', 100, true, true, false, false, 100, true, 'Seller'),
    ('SqlQrySupplierTotal', 6, 'Amount', 'Amount', 100, true, true, false, false, 100, true, 'Amount'),
    ('SqlQrySupplierTotal', 7, 'PayAmount', 'Paid', 100, true, true, false, false, 100, true, 'Paid'),
    ('SqlQrySupplierTotal', 8, 'FKAmount', 'Payment', 100, true, true, false, false, 100, true, 'Payment'),
    ('SqlQrySupplierTotal', 9, 'AdjustAmount', 'Adjustment', 100, true, true, false, false, 100, true, 'Adjustment'),
    ('SqlQrySupplierTotal', 10, 'Days', 'Days outstanding', 140, true, true, false, false, 140, true, 'Days outstanding'),
    ('SQLQryXSMLClientTotal', 1, 'ClientCode', 'Client Code', 110, true, true, false, true, 110, true, 'Client Code'),
    ('SQLQryXSMLClientTotal', 2, 'ClientName', 'Client', 140, true, true, false, false, 140, true, 'Client'),
    ('SQLQryXSMLClientTotal', 3, 'Amount', 'Amount', 100, true, true, false, false, 100, true, 'Amount'),
    ('SQLQryXSMLClientTotal', 4, 'CKAmount', 'Cost', 100, true, true, false, false, 100, true, 'Cost'),
    ('SQLQryXSMLClientTotal', 5, 'ProfitAmount', 'Gross profit', 120, true, true, false, false, 120, true, 'Gross profit'),
    ('SQLQryXSGoodsTotal', 1, 'GoodsCode', 'Goods Code', 120, true, true, false, true, 120, true, 'Goods Code'),
    ('SQLQryXSGoodsTotal', 2, 'GoodsName', 'Goods Name', 140, true, true, false, false, 140, true, 'Goods Name'),
    ('SQLQryXSGoodsTotal', 3, 'Quantity', 'Quantity', 100, true, true, false, false, 100, true, 'Quantity'),
    ('SQLQryXSGoodsTotal', 4, 'Amount', 'Amount', 100, true, true, false, false, 100, true, 'Amount'),
    ('SQLQryXSGoodsTotal', 5, 'CKAmount', 'Cost', 100, true, true, false, false, 100, true, 'Cost'),
    ('SQLQryXSGoodsTotal', 6, 'ProfitAmount', 'Gross profit', 120, true, true, false, false, 120, true, 'Gross profit'),
    ('SQLQryXSMLDetail', 1, 'OrderNo', 'Bill No.', 120, true, true, false, true, 120, true, 'Bill No.'),
    ('SQLQryXSMLDetail', 2, 'SerialNo', 'Line', 60, true, true, false, false, 60, true, 'Line'),
    ('SQLQryXSMLDetail', 3, 'OrderDate', 'Date', 100, true, true, false, false, 100, true, 'Date'),
    ('SQLQryXSMLDetail', 4, 'Type', 'Type', 150, true, true, false, false, 150, true, 'Type'),
    ('SQLQryXSMLDetail', 5, 'ClientName', 'Client', 140, true, true, false, false, 140, true, 'Client'),
    ('SQLQryXSMLDetail', 6, 'StoreName', 'Warehouse', 120, true, true, false, false, 120, true, 'Warehouse'),
    ('SQLQryXSMLDetail', 7, 'GoodsCode', 'Goods Code', 120, true, true, false, false, 120, true, 'Goods Code'),
    ('SQLQryXSMLDetail', 8, 'GoodsName', 'Goods Name', 140, true, true, false, false, 140, true, 'Goods Name'),
    ('SQLQryXSMLDetail', 9, 'Quantity', 'Quantity', 100, true, true, false, false, 100, true, 'Quantity'),
    ('SQLQryXSMLDetail', 10, 'Amount', 'Amount', 100, true, true, false, false, 100, true, 'Amount'),
    ('SQLQryXSMLDetail', 11, 'CKAmount', 'Cost', 100, true, true, false, false, 100, true, 'Cost'),
    ('SQLQryXSMLDetail', 12, 'ProfitAmount', 'Gross profit', 120, true, true, false, false, 120, true, 'Gross profit'),
    ('SQLQryXSMLOrderDetail', 1, 'OrderNo', 'Bill No.', 120, true, true, false, true, 120, true, 'Bill No.'),
    ('SQLQryXSMLOrderDetail', 2, 'OrderDate', 'Date', 100, true, true, false, false, 100, true, 'Date'),
    ('SQLQryXSMLOrderDetail', 3, 'Type', 'Type', 150, true, true, false, false, 150, true, 'Type'),
    ('SQLQryXSMLOrderDetail', 4, 'ClientName', 'Client', 140, true, true, false, false, 140, true, 'Client'),
    ('SQLQryXSMLOrderDetail', 5, 'StoreName', 'Warehouse', 120, true, true, false, false, 120, true, 'Warehouse'),
    ('SQLQryXSMLOrderDetail', 6, 'Amount', 'Amount', 100, true, true, false, false, 100, true, 'Amount'),
    ('SQLQryXSMLOrderDetail', 7, 'CKAmount', 'Cost', 100, true, true, false, false, 100, true, 'Cost'),
    ('SQLQryXSMLOrderDetail', 8, 'ProfitAmount', 'Gross profit', 120, true, true, false, false, 120, true, 'Gross profit'),
    ('SQLQryXSZSTotal', 1, 'GoodsCode', 'Goods Code', 120, true, true, false, true, 120, true, 'Goods Code'),
    ('SQLQryXSZSTotal', 2, 'GoodsName', 'Goods Name', 140, true, true, false, false, 140, true, 'Goods Name'),
    ('SQLQryXSZSTotal', 3, 'GoodsTypeName', 'Goods Type', 120, true, true, false, false, 120, true, 'Goods Type'),
    ('SQLQryXSZSTotal', 4, 'Quantity', 'Quantity', 100, true, true, false, false, 100, true, 'Quantity'),
    ('SQLQryXSZSTotal', 5, 'Amount', 'Amount', 100, true, true, false, false, 100, true, 'Amount'),
    ('SQLQryXSZSTotal', 6, 'OutQuantity', 'Sales qty', 100, true, true, false, false, 100, true, 'Sales qty'),
    ('SQLQryXSZSTotal', 7, 'OutCKAmount', 'Sales cost', 110, true, true, false, false, 110, true, 'Sales cost'),
    ('SQLQryCKXSMonthTotal', 1, 'GoodsCode', 'Goods Code', 120, true, true, false, true, 120, true, 'Goods Code'),
    ('SQLQryCKXSMonthTotal', 2, 'GoodsName', 'Goods Name', 140, true, true, false, false, 140, true, 'Goods Name'),
    ('SQLQryCKXSMonthTotal', 3, 'GoodsTypeName', 'Goods Type', 120, true, true, false, false, 120, true, 'Goods Type'),
    ('SQLQryCKXSMonthTotal', 4, 'BeQuantity', 'Beginning qty', 120, true, true, false, false, 120, true, 'Beginning qty'),
    ('SQLQryCKXSMonthTotal', 5, 'BeAmount', 'Beginning', 110, true, true, false, false, 110, true, 'Beginning'),
    ('SQLQryCKXSMonthTotal', 6, 'SaleQuantity', 'Sales qty', 100, true, true, false, false, 100, true, 'Sales qty'),
    ('SQLQryCKXSMonthTotal', 7, 'SaleCKAmount', 'Sales cost', 110, true, true, false, false, 110, true, 'Sales cost'),
    ('SQLQryCKXSMonthTotal', 8, 'SaleReQuantity', 'Returned qty', 110, true, true, false, false, 110, true, 'Returned qty'),
    ('SQLQryCKXSMonthTotal', 9, 'SaleReCKAmount', 'Returned cost', 120, true, true, false, false, 120, true, 'Returned cost'),
    ('SQLQryCKXSMonthTotal', 10, 'RealSaleQuantity', 'Net sales qty', 120, true, true, false, false, 120, true, 'Net sales qty'),
    ('SQLQryCKXSMonthTotal', 11, 'RealSaleCKAmount', 'Net sales cost', 130, true, true, false, false, 130, true, 'Net sales cost'),
    ('SQLQryCKXSMonthTotal', 12, 'EnQuantity', 'Ending qty', 100, true, true, false, false, 100, true, 'Ending qty'),
    ('SQLQryCKXSMonthTotal', 13, 'EnAmount', 'Balance', 110, true, true, false, false, 110, true, 'Balance'),
    ('SQLQryNewGoodsTotal', 1, 'GoodsCode', 'Goods Code', 120, true, true, false, true, 120, true, 'Goods Code'),
    ('SQLQryNewGoodsTotal', 2, 'GoodsName', 'Goods Name', 140, true, true, false, false, 140, true, 'Goods Name'),
    ('SQLQryNewGoodsTotal', 3, 'InQuantity', 'Purchased qty', 120, true, true, false, false, 120, true, 'Purchased qty'),
    ('SQLQryNewGoodsTotal', 4, 'InAmount', 'Purchase amount', 140, true, true, false, false, 140, true, 'Purchase amount'),
    ('SQLQryNewGoodsTotal', 5, 'OutQuantity', 'Sales qty', 100, true, true, false, false, 100, true, 'Sales qty'),
    ('SQLQryNewGoodsTotal', 6, 'OutAmount', 'Sales amount', 120, true, true, false, false, 120, true, 'Sales amount'),
    ('SQLQryNewGoodsTotal', 7, 'Quantity', 'Quantity', 100, true, true, false, false, 100, true, 'Quantity'),
    ('SQLQryNewGoodsTotal', 8, 'Amount', 'Amount', 100, true, true, false, false, 100, true, 'Amount'),
    ('SqlQryCKJHCheckAlas', 1, 'GoodsCode', 'Goods Code', 120, true, true, false, true, 120, true, 'Goods Code'),
    ('SqlQryCKJHCheckAlas', 2, 'GoodsName', 'Goods Name', 140, true, true, false, false, 140, true, 'Goods Name'),
    ('SqlQryCKJHCheckAlas', 3, 'UnitName', 'Unit', 70, true, true, false, false, 70, true, 'Unit'),
    ('SqlQryCKJHCheckAlas', 4, 'MinPrice', 'Lowest price', 110, true, true, false, false, 110, true, 'Lowest price'),
    ('SqlQryCKJHCheckAlas', 5, 'MaxPrice', 'Highest price', 110, true, true, false, false, 110, true, 'Highest price'),
    ('SqlQryCKJHCheckAlas', 6, 'AvgPrice', 'Average price', 110, true, true, false, false, 110, true, 'Average price'),
    ('SqlQryCKJHCheckAlas', 7, 'LastPrice', 'Last price', 100, true, true, false, false, 100, true, 'Last price'),
    ('SqlQryCKXSCheckAlas', 1, 'GoodsCode', 'Goods Code', 120, true, true, false, true, 120, true, 'Goods Code'),
    ('SqlQryCKXSCheckAlas', 2, 'GoodsName', 'Goods Name', 140, true, true, false, false, 140, true, 'Goods Name'),
    ('SqlQryCKXSCheckAlas', 3, 'UnitName', 'Unit', 70, true, true, false, false, 70, true, 'Unit'),
    ('SqlQryCKXSCheckAlas', 4, 'MinPrice', 'Lowest price', 110, true, true, false, false, 110, true, 'Lowest price'),
    ('SqlQryCKXSCheckAlas', 5, 'MaxPrice', 'Highest price', 110, true, true, false, false, 110, true, 'Highest price'),
    ('SqlQryCKXSCheckAlas', 6, 'AvgPrice', 'Average price', 110, true, true, false, false, 110, true, 'Average price'),
    ('SqlQryCKXSCheckAlas', 7, 'LastPrice', 'Last price', 100, true, true, false, false, 100, true, 'Last price');
GO

insert into XTFCondition (ModuleNo, FieldsName, CFieldName, DataType, TypeValue, DemandFlag) values
    ('frmQryClientTotal', 'OrderDate', 'Date', 3, 2, 0),
    ('frmQryClientTotal', 'ClientName', 'Client Name', 1, 1, 0),
    ('frmQryClientTotal', 'ClientCode', 'Client Code', 1, 1, 0),
    ('frmQryClientTotal', 'EmployeeName', 'Seller', 1, 1, 0),
    ('frmQryClientTotal', 'current_date - OrderDate::date', 'Arrearage  days', 2, 1, 0),
    ('frmQrySupplierTotal', 'OrderDate', 'Date', 3, 2, 0),
    ('frmQrySupplierTotal', 'EmployeeName', 'Seller', 1, 1, 0),
    ('frmQrySupplierTotal', 'SupplierCode', 'Supplier Code', 1, 1, 0),
    ('frmQrySupplierTotal', 'SupplierName', 'Suppleir Name', 1, 1, 0),
    ('frmQrySupplierTotal', 'current_date - OrderDate::date', 'Arrearage  days', 2, 1, 0),
    ('frmQryXSMLClientTotal', 'OrderDate', 'Date', 3, 2, 0),
    ('frmQryXSMLClientTotal', 'StoreName', 'Warehouse', 1, 1, 0),
    ('frmQryXSMLClientTotal', 'ClientName', 'Client Name', 1, 1, 0),
    ('frmQryXSMLClientTotal', 'ClientCode', 'Client Code', 1, 1, 0),
    ('frmQryXSMLGoosTotal', 'OrderDate', 'Date', 3, 2, 0),
    ('frmQryXSMLGoosTotal', 'StoreName', 'Warehouse', 1, 1, 0),
    ('frmQryXSMLGoosTotal', 'GoodsCode', 'Goods Code', 1, 1, 0),
    ('frmQryXSMLGoosTotal', 'GoodsName', 'Goods Name', 1, 1, 0),
    ('frmQryXSMLGoosTotal', 'ClientName', 'Client', 1, 1, 0),
    ('frmQryXSMLDetail', 'OrderDate', 'Date', 3, 2, 0),
    ('frmQryXSMLDetail', 'StoreName', 'Warehouse', 1, 1, 0),
    ('frmQryXSMLDetail', 'GoodsCode', 'Goods Code', 1, 1, 0),
    ('frmQryXSMLDetail', 'GoodsName', 'Goods Name', 1, 1, 0),
    ('frmQryXSMLDetail', 'ClientName', 'Client', 1, 1, 0),
    ('frmQryXSMLOrderDetail', 'OrderDate', 'Date', 3, 2, 0),
    ('frmQryXSMLOrderDetail', 'StoreName', 'Warehouse', 1, 1, 0),
    ('frmQryXSMLOrderDetail', 'ClientName', 'Client', 1, 1, 0),
    ('frmQryNewGoodsTotal', 'GoodsName', 'Goods Name', 1, 1, 0),
    ('frmQryNewGoodsTotal', 'GoodsCode', 'Goods Code', 1, 1, 0);
GO
