-- The sales receipt (gathering) bill: the view of the bills a receipt may
-- settle, its dictionary keys (document header and lines, list dialog, the
-- picker of un-gathered bills) and the window as a guarded module; then the
-- default print templates of the four sales windows.

-- The bills a receipt settles, one row each: audited or not, sales stock
-- bills (TableType 1) and sales expense bills (TableType 2) with the amount
-- to receive (NeedPayAmount) signed as the bill moved NeedRecive, and what
-- was settled so far (RealPayAmount = PayAmount + AdjustAmount). A sales
-- return is owed to the client (negative), as is an expense bill the client
-- paid for us; one we paid for the client is owed by it (positive) and the
-- company's own fee is owed by nobody. What settled a bill (PayAmount,
-- AdjustAmount) counts in the direction of its amount to receive, whichever
-- sign it was stored with: receipt lines and the bill's own receipt at audit
-- store a return's settlement negative, a return order that refunds at once,
-- the daily balance's returns and an expense bill settled at once positive.
-- So the open amounts (NeedPayAmount - RealPayAmount) of one client add up to
-- what is owed on its bills. The picker, the receipt audit and the list of
-- un-gathered bills read it, so they agree on what is open.
create view V_XSPayOpenBills as
select u.PDOrderNo, u.ORderDate, u.BillOrderNo, u.CollateType, u.StoreName, u.Operator, u.CheckMan,
       u.CheckDate, u.DepartMentName, u.EmployeeName, u.TableType, u.NeedPayAmount,
       k.Sign * u.PayAmount as PayAmount, k.Sign * u.AdjustAmount as AdjustAmount, k.Sign * u.Settled as RealPayAmount,
       u.ClientNo, u.ClientName, u.CheckFlag, u.RedFlag, u.HasRed, u.Memo
  from (
select c.OrderNo as PDOrderNo, c.OrderDate as ORderDate, c.BillOrderNo, c.CollateType, st.StoreName,
       c.Operator, c.CheckMan, c.CheckDate, dp.DepartmentName as DepartMentName, em.EmployeeName,
       1 as TableType,
       (case when c.InOutTypeNo = 2 then -1 else 1 end * c.Amount)::numeric(18,4) as NeedPayAmount,
       c.PayAmount, c.AdjustAmount, coalesce(c.PayAmount, 0) + coalesce(c.AdjustAmount, 0) as Settled,
       c.ClientNo, s.ClientName, c.CheckFlag, c.RedFlag, c.HasRed, c.Memo
  from CKXSCheck c
  left join JBClient s on s.ClientNo = c.ClientNo
  left join JBStore st on st.StoreNo = c.StoreNo
  left join JBDepartMent dp on dp.DepartmentNo = c.DepartmentNo
  left join JBEmployee em on em.EmployeeNo = c.EmployeeNo
union all
select e.OrderNo, e.OrderDate, null::citext, e.CollateType, null::citext,
       e.Operator, e.CheckMan, e.CheckDate, dp.DepartmentName, em.EmployeeName,
       2, case trim(e.ExpenseType::text)
              when 'client pay on behalf of us' then -e.Amount
              when 'we pay on behalf of client' then e.Amount
              else 0 end::numeric(18,4),
       e.PayAmount, e.AdjustAmount, coalesce(e.PayAmount, 0) + coalesce(e.AdjustAmount, 0),
       e.ClientNo, s.ClientName, e.CheckFlag, e.RedFlag, e.HasRed, e.Memo
  from XSExpense e
  left join JBClient s on s.ClientNo = e.ClientNo
  left join JBDepartMent dp on dp.DepartmentNo = e.DepartmentNo
  left join JBEmployee em on em.EmployeeNo = e.EmployeeNo) u
  cross join lateral (select case when u.NeedPayAmount * u.Settled < 0 then -1 else 1 end as Sign) k;
GO

insert into XTSqlData (DataNo, Name, DataType, DataSql, ClientUseFlag) values
    ('SQLXSPay', 'Gathering bill', 'Bill',
     'select a.*, s.ClientName, dp.DepartmentName, em.EmployeeName, ac.AccSubjectName as RePayName from XSReceive a left join JBClient s on s.ClientNo = a.ClientNo left join JBDepartMent dp on dp.DepartmentNo = a.DepartmentNo left join JBEmployee em on em.EmployeeNo = a.EmployeeNo left join JBAccountDetail ac on ac.AccSubjectNo = a.RePayType where %s',
     false),
    ('SQLXSPayDetail', 'Gathering bill lines', 'Bill',
     'select * from (select b.*, v.ORderDate as PDOrderDate, v.BillOrderNo as PDRelateOrderNo, v.StoreName, v.Operator as PDOperator, v.CheckMan as PDCheckMan, v.CheckDate as PDCheckDate, v.DepartMentName as PDDptNAme, v.EmployeeName as PDEployName, v.NeedPayAmount, v.RealPayAmount from XSReceiveDetail b left join V_XSPayOpenBills v on v.PDOrderNo = b.PayOrderNo and v.TableType = b.TableType) l where %s order by SerialNo',
     false),
    ('SQLSelectXSPay', 'Gathering bill list', 'Bill',
     'select * from (select a.OrderNo, a.OrderDate, a.Operator, a.CheckFlag, a.CheckMan, a.Memo, a.RedFlag, a.HasRed, a.PayType, a.Amount, a.TAdjustAmount, a.BillOrderNo, s.ClientName, ac.AccSubjectName as RePayName from XSReceive a left join JBClient s on s.ClientNo = a.ClientNo left join JBAccountDetail ac on ac.AccSubjectNo = a.RePayType) l where %s order by OrderNo',
     false),
    ('SQLSelectXSPayDetail', 'Gathering bill list lines', 'Bill',
     'select b.OrderNo, b.SerialNo, b.PayOrderNo, b.TableType, b.NowCollated, b.Adjust, b.Amount, b.Memo from XSReceiveDetail b where %s',
     false),
    ('SQLSelectReciveDetail', 'Un-gathered sales bills', 'Bill',
     'select * from V_XSPayOpenBills where %s order by ORderDate, PDOrderNo',
     false);
GO

insert into XTSqlField (DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag,
                        ClientWidth, ClientVisibleFlag, CClientName) values
    ('SQLXSPay', 1, 'OrderNo', 'Bill No.', 154, true, true, false, true, 154, true, 'Bill No.'),
    ('SQLXSPay', 2, 'OrderDate', 'Bill Date', 140, true, true, false, false, 140, true, 'Bill Date'),
    ('SQLXSPayDetail', 1, 'OrderNo', 'Bill No.', 0, true, false, false, true, 0, false, 'Bill No.'),
    ('SQLXSPayDetail', 2, 'SerialNo', 'Line', 0, true, false, false, false, 0, false, 'Line'),
    ('SQLXSPayDetail', 3, 'PayOrderNo', 'Bill No.', 154, true, true, false, false, 154, true, 'Bill No.'),
    ('SQLXSPayDetail', 4, 'PDOrderDate', 'Bill Date', 140, true, true, false, false, 140, true, 'Bill Date'),
    ('SQLXSPayDetail', 5, 'PDRelateOrderNo', 'Source bill', 154, true, true, false, false, 154, true, 'Source bill'),
    ('SQLXSPayDetail', 6, 'NeedPayAmount', 'Amount to pay', 160, true, true, false, false, 160, true, 'Amount to pay'),
    ('SQLXSPayDetail', 7, 'RealPayAmount', 'Paid amount', 140, true, true, false, false, 140, true, 'Paid amount'),
    ('SQLXSPayDetail', 8, 'NowCollated', 'Pay now', 120, false, true, false, false, 120, true, 'Pay now'),
    ('SQLXSPayDetail', 9, 'Adjust', 'Adjust', 102, false, true, false, false, 102, true, 'Adjust'),
    ('SQLXSPayDetail', 10, 'Amount', 'Amount', 120, true, true, false, false, 120, true, 'Amount'),
    ('SQLXSPayDetail', 11, 'StoreName', 'Warehouse', 126, true, true, false, false, 126, true, 'Warehouse'),
    ('SQLXSPayDetail', 12, 'PDOperator', 'Operator', 112, true, true, false, false, 112, true, 'Operator'),
    ('SQLXSPayDetail', 13, 'PDCheckMan', 'Auditor', 112, true, true, false, false, 112, true, 'Auditor'),
    ('SQLXSPayDetail', 14, 'PDCheckDate', 'Audit date', 140, true, true, false, false, 140, true, 'Audit date'),
    ('SQLXSPayDetail', 15, 'PDDptNAme', 'Department', 130, true, true, false, false, 130, true, 'Department'),
    ('SQLXSPayDetail', 16, 'PDEployName', 'Seller', 112, true, true, false, false, 112, true, 'Seller'),
    ('SQLXSPayDetail', 17, 'Memo', 'Memo', 196, false, true, false, false, 196, true, 'Memo'),
    ('SQLSelectXSPay', 1, 'OrderNo', 'Bill No.', 154, true, true, false, true, 154, true, 'Bill No.'),
    ('SQLSelectXSPay', 2, 'OrderDate', 'Bill Date', 140, true, true, false, false, 140, true, 'Bill Date'),
    ('SQLSelectXSPay', 3, 'ClientName', 'Client', 168, true, true, false, false, 168, true, 'Client'),
    ('SQLSelectXSPay', 4, 'PayType', 'Gathering type', 150, true, true, false, false, 150, true, 'Gathering type'),
    ('SQLSelectXSPay', 5, 'Amount', 'Receive amount', 170, true, true, false, false, 170, true, 'Receive amount'),
    ('SQLSelectXSPay', 6, 'RePayName', 'Gathering account', 180, true, true, false, false, 180, true, 'Gathering account'),
    ('SQLSelectXSPay', 7, 'Operator', 'Operator', 112, true, true, false, false, 112, true, 'Operator'),
    ('SQLSelectXSPay', 8, 'CheckMan', 'Auditor', 112, true, true, false, false, 112, true, 'Auditor'),
    ('SQLSelectXSPay', 9, 'Memo', 'Memo', 196, true, true, false, false, 196, true, 'Memo'),
    ('SQLSelectXSPayDetail', 1, 'OrderNo', 'Bill No.', 0, true, false, false, true, 0, false, 'Bill No.'),
    ('SQLSelectXSPayDetail', 2, 'SerialNo', 'Line', 70, true, true, false, false, 70, true, 'Line'),
    ('SQLSelectXSPayDetail', 3, 'PayOrderNo', 'Bill No.', 154, true, true, false, false, 154, true, 'Bill No.'),
    ('SQLSelectXSPayDetail', 4, 'NowCollated', 'Pay now', 120, true, true, false, false, 120, true, 'Pay now'),
    ('SQLSelectXSPayDetail', 5, 'Adjust', 'Adjust', 102, true, true, false, false, 102, true, 'Adjust'),
    ('SQLSelectXSPayDetail', 6, 'Amount', 'Amount', 120, true, true, false, false, 120, true, 'Amount'),
    ('SQLSelectReciveDetail', 1, 'PDOrderNo', 'Bill No.', 154, true, true, false, true, 154, true, 'Bill No.'),
    ('SQLSelectReciveDetail', 2, 'ORderDate', 'Bill Date', 140, true, true, false, false, 140, true, 'Bill Date'),
    ('SQLSelectReciveDetail', 3, 'ClientName', 'Client', 168, true, true, false, false, 168, true, 'Client'),
    ('SQLSelectReciveDetail', 4, 'NeedPayAmount', 'Amount to pay', 160, true, true, false, false, 160, true, 'Amount to pay'),
    ('SQLSelectReciveDetail', 5, 'RealPayAmount', 'Paid amount', 140, true, true, false, false, 140, true, 'Paid amount'),
    ('SQLSelectReciveDetail', 6, 'BillOrderNo', 'Source bill', 154, true, true, false, false, 154, true, 'Source bill'),
    ('SQLSelectReciveDetail', 7, 'StoreName', 'Warehouse', 126, true, true, false, false, 126, true, 'Warehouse'),
    ('SQLSelectReciveDetail', 8, 'Operator', 'Operator', 112, true, true, false, false, 112, true, 'Operator'),
    ('SQLSelectReciveDetail', 9, 'CheckMan', 'Auditor', 112, true, true, false, false, 112, true, 'Auditor'),
    ('SQLSelectReciveDetail', 10, 'DepartMentName', 'Department', 130, true, true, false, false, 130, true, 'Department'),
    ('SQLSelectReciveDetail', 11, 'EmployeeName', 'Seller', 112, true, true, false, false, 112, true, 'Seller'),
    ('SQLSelectReciveDetail', 12, 'Memo', 'Memo', 196, true, true, false, false, 196, true, 'Memo');
GO

-- The receipt bill window as a guarded module.
insert into XTModule (ModuleId, ModuleNo, ModuleName, IsMain) values
    (4115, 'frmXSPay', 'Gathering Bill', 1);
GO

-- A default print template for each of the four sales windows: the bill's
-- number, date and client, one line per goods line (per settled bill on the
-- receipt) and the total.
insert into XTReport (ModuleNo, ReportName, Report, IsDefault)
select ModuleNo, Caption, convert_to(format('<?xml version="1.0" encoding="UTF-8"?>
<VeltoReport version="1" title="%1$s">
 <Page paper="A4" width="2100" height="2970" left="100" top="100" right="100" bottom="100"/>
 <Bands>
  <Band type="ReportTitle" name="Title" height="200">
   <Text name="Caption" x="0" y="0" width="1900" height="70" text="%1$s"/>
   <Text name="Bill" x="0" y="80" width="950" height="50" text="Bill No.: [dtsMain.OrderNo]"/>
   <Text name="Date" x="950" y="80" width="950" height="50" text="Bill Date: [dtsMain.OrderDate]"/>
   <Text name="Partner" x="0" y="140" width="1900" height="50" text="Client: [dtsMain.ClientName]"/>
  </Band>
  <Band type="MasterData" name="Lines" height="50" dataSource="frDBDataSet1">
   <Text name="Item" x="0" y="0" width="1000" height="50" text="%2$s"/>
   <Text name="Quantity" x="1000" y="0" width="300" height="50" text="%3$s"/>
   <Text name="Price" x="1300" y="0" width="300" height="50" text="%4$s"/>
   <Text name="Amount" x="1600" y="0" width="300" height="50" text="[Amount]"/>
  </Band>
  <Band type="Summary" name="Total" height="60">
   <Text name="Sum" x="0" y="0" width="1900" height="50" text="Total: [SUM([Amount])]"/>
  </Band>
 </Bands>
</VeltoReport>', Caption, Item, Quantity, Price), 'UTF8'), 1
  from (values ('frmSaleOrder',       'Sales Order',        '[GoodsCode] [GoodsName]', '[Quantity]',    '[Price]'),
               ('frmCKXSOrder',       'Sales Bill',         '[GoodsCode] [GoodsName]', '[Quantity]',    '[Price]'),
               ('frmSaleReturnOrder', 'Sales Return Order', '[GoodsCode] [GoodsName]', '[Quantity]',    '[Price]'),
               ('frmXSPay',           'Gathering Bill',     '[PayOrderNo]',            '[NowCollated]', '[Adjust]'))
       v (ModuleNo, Caption, Item, Quantity, Price);
GO
