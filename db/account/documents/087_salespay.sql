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

-- The default print template of each sales window (the module's row in
-- XTReport with IsDefault 1): the bill's title and header (number, date,
-- client, warehouse, salesman, operator, memo) from the window's header
-- ("dtsMain"), its lines as a ruled table under their captions from the line
-- grid ("frDBDataSet1") with the totals of quantity and amount and the amount
-- in words, and the operator printing it in the footer; the receipt lists the
-- bills it settles. Operators may copy and change them in the designer.
insert into XTReport (ModuleNo, ReportName, Report, IsDefault)
select ModuleNo, Caption, convert_to(format('<?xml version="1.0" encoding="UTF-8"?>
<VeltoReport version="1" title="%1$s">
 <Page paper="A4" width="2100" height="2970" orientation="Portrait" left="100" top="100" right="100" bottom="100"/>
 <Variables>
  <Variable name="操作员" type="string" value=""/>
  <Variable name="StortStr" type="string" value=""/>
 </Variables>
 <Bands>
  <Band type="PageHeader" name="PageHeader" height="285">
   <Text name="Title" x="0" y="0" width="1900" height="90" text="%1$s" fontSize="16" bold="1" align="HCenter,VCenter"/>
   <Text name="HeaderField1" x="0" y="110" width="633" height="50" text="Bill No.: [dtsMain.OrderNo]"/>
   <Text name="HeaderField2" x="633" y="110" width="633" height="50" text="Bill Date: [dtsMain.OrderDate]" formatKind="DateTime" format="yyyy-mm-dd"/>
   <Text name="HeaderField3" x="1266" y="110" width="633" height="50" text="Client: [dtsMain.ClientName]"/>
   <Text name="HeaderField4" x="0" y="165" width="633" height="50" text="Warehouse: [dtsMain.StoreName]"/>
   <Text name="HeaderField5" x="633" y="165" width="633" height="50" text="Salesman: [dtsMain.EmployeeName]"/>
   <Text name="HeaderField6" x="1266" y="165" width="633" height="50" text="Operator: [dtsMain.Operator]"/>
   <Text name="HeaderField7" x="0" y="220" width="1900" height="50" text="Memo: [dtsMain.Memo]"/>
  </Band>
  <Band type="ColumnHeader" name="ColumnHeader" height="65">
   <Text name="Caption1" x="0" y="0" width="291" height="65" text="Goods Code" bold="1" align="HCenter,VCenter" frame="Left,Top,Right,Bottom" background="#e8e8e8"/>
   <Text name="Caption2" x="291" y="0" width="529" height="65" text="Goods Name" bold="1" align="HCenter,VCenter" frame="Left,Top,Right,Bottom" background="#e8e8e8"/>
   <Text name="Caption3" x="820" y="0" width="159" height="65" text="Unit" bold="1" align="HCenter,VCenter" frame="Left,Top,Right,Bottom" background="#e8e8e8"/>
   <Text name="Caption4" x="979" y="0" width="212" height="65" text="Quantity" bold="1" align="HCenter,VCenter" frame="Left,Top,Right,Bottom" background="#e8e8e8"/>
   <Text name="Caption5" x="1191" y="0" width="212" height="65" text="Price" bold="1" align="HCenter,VCenter" frame="Left,Top,Right,Bottom" background="#e8e8e8"/>
   <Text name="Caption6" x="1403" y="0" width="265" height="65" text="Amount" bold="1" align="HCenter,VCenter" frame="Left,Top,Right,Bottom" background="#e8e8e8"/>
  </Band>
  <Band type="MasterData" name="Data" height="60" dataSource="frDBDataSet1">
   <Text name="Field1" x="0" y="0" width="291" height="60" text="[GoodsCode]" frame="Left,Top,Right,Bottom"/>
   <Text name="Field2" x="291" y="0" width="529" height="60" text="[GoodsName]" frame="Left,Top,Right,Bottom"/>
   <Text name="Field3" x="820" y="0" width="159" height="60" text="[Unit]" frame="Left,Top,Right,Bottom"/>
   <Text name="Field4" x="979" y="0" width="212" height="60" text="[Quantity]" align="Right,VCenter" formatKind="Number" format="#,##0.00##" frame="Left,Top,Right,Bottom"/>
   <Text name="Field5" x="1191" y="0" width="212" height="60" text="[Price]" align="Right,VCenter" formatKind="Number" format="#,##0.00##" frame="Left,Top,Right,Bottom"/>
   <Text name="Field6" x="1403" y="0" width="265" height="60" text="[Amount]" align="Right,VCenter" formatKind="Number" format="#,##0.00" frame="Left,Top,Right,Bottom"/>
  </Band>
  <Band type="Summary" name="Summary" height="120">
   <Text name="Sum1" x="0" y="0" width="291" height="60" text="Total" frame="Left,Top,Right,Bottom"/>
   <Text name="Sum2" x="291" y="0" width="529" height="60" frame="Left,Top,Right,Bottom"/>
   <Text name="Sum3" x="820" y="0" width="159" height="60" frame="Left,Top,Right,Bottom"/>
   <Text name="Sum4" x="979" y="0" width="212" height="60" text="[SUM([Quantity])]" align="Right,VCenter" formatKind="Number" format="#,##0.00##" frame="Left,Top,Right,Bottom"/>
   <Text name="Sum5" x="1191" y="0" width="212" height="60" frame="Left,Top,Right,Bottom"/>
   <Text name="Sum6" x="1403" y="0" width="265" height="60" text="[SUM([Amount])]" align="Right,VCenter" formatKind="Number" format="#,##0.00" frame="Left,Top,Right,Bottom"/>
   <Text name="AmountInWords" x="0" y="60" width="1668" height="60" text="Amount in words: [ChangeToCh(SUM([frDBDataSet1.Amount]))]" frame="Left,Top,Right,Bottom"/>
  </Band>
 <Band type="PageFooter" name="PageFooter" height="60">
   <Text name="FooterLeft" x="0" y="10" width="950" height="50" text="Printed by: [操作员]"/>
   <Text name="PageNo" x="950" y="10" width="950" height="50" text="Page [PAGE] of [TOTALPAGES]" align="Right,VCenter"/>
  </Band>
 </Bands>
</VeltoReport>', Caption), 'UTF8'), 1
  from (values ('frmSaleOrder', 'Sales Order'), ('frmCKXSOrder', 'Sales Bill'),
               ('frmSaleReturnOrder', 'Sales Return Order'))
       v (ModuleNo, Caption);
GO

insert into XTReport (ModuleNo, ReportName, Report, IsDefault) values
    ('frmXSPay', 'Gathering Bill', convert_to('<?xml version="1.0" encoding="UTF-8"?>
<VeltoReport version="1" title="Gathering Bill">
 <Page paper="A4" width="2100" height="2970" orientation="Portrait" left="100" top="100" right="100" bottom="100"/>
 <Variables>
  <Variable name="操作员" type="string" value=""/>
  <Variable name="StortStr" type="string" value=""/>
 </Variables>
 <Bands>
  <Band type="PageHeader" name="PageHeader" height="285">
   <Text name="Title" x="0" y="0" width="1900" height="90" text="Gathering Bill" fontSize="16" bold="1" align="HCenter,VCenter"/>
   <Text name="HeaderField1" x="0" y="110" width="633" height="50" text="Bill No.: [dtsMain.OrderNo]"/>
   <Text name="HeaderField2" x="633" y="110" width="633" height="50" text="Bill Date: [dtsMain.OrderDate]" formatKind="DateTime" format="yyyy-mm-dd"/>
   <Text name="HeaderField3" x="1266" y="110" width="633" height="50" text="Client: [dtsMain.ClientName]"/>
   <Text name="HeaderField4" x="0" y="165" width="633" height="50" text="Receipt account: [dtsMain.RePayName]"/>
   <Text name="HeaderField5" x="633" y="165" width="633" height="50" text="Receipt amount: [dtsMain.Amount]" formatKind="Number" format="#,##0.00"/>
   <Text name="HeaderField6" x="1266" y="165" width="633" height="50" text="Operator: [dtsMain.Operator]"/>
   <Text name="HeaderField7" x="0" y="220" width="1900" height="50" text="Memo: [dtsMain.Memo]"/>
  </Band>
  <Band type="ColumnHeader" name="ColumnHeader" height="65">
   <Text name="Caption1" x="0" y="0" width="397" height="65" text="Bill No." bold="1" align="HCenter,VCenter" frame="Left,Top,Right,Bottom" background="#e8e8e8"/>
   <Text name="Caption2" x="397" y="0" width="344" height="65" text="Bill Date" bold="1" align="HCenter,VCenter" frame="Left,Top,Right,Bottom" background="#e8e8e8"/>
   <Text name="Caption3" x="741" y="0" width="291" height="65" text="Amount to pay" bold="1" align="HCenter,VCenter" frame="Left,Top,Right,Bottom" background="#e8e8e8"/>
   <Text name="Caption4" x="1032" y="0" width="291" height="65" text="Pay now" bold="1" align="HCenter,VCenter" frame="Left,Top,Right,Bottom" background="#e8e8e8"/>
   <Text name="Caption5" x="1323" y="0" width="238" height="65" text="Adjust" bold="1" align="HCenter,VCenter" frame="Left,Top,Right,Bottom" background="#e8e8e8"/>
   <Text name="Caption6" x="1561" y="0" width="291" height="65" text="Amount" bold="1" align="HCenter,VCenter" frame="Left,Top,Right,Bottom" background="#e8e8e8"/>
  </Band>
  <Band type="MasterData" name="Data" height="60" dataSource="frDBDataSet1">
   <Text name="Field1" x="0" y="0" width="397" height="60" text="[PayOrderNo]" frame="Left,Top,Right,Bottom"/>
   <Text name="Field2" x="397" y="0" width="344" height="60" text="[PDOrderDate]" formatKind="DateTime" format="yyyy-mm-dd" frame="Left,Top,Right,Bottom"/>
   <Text name="Field3" x="741" y="0" width="291" height="60" text="[NeedPayAmount]" align="Right,VCenter" formatKind="Number" format="#,##0.00" frame="Left,Top,Right,Bottom"/>
   <Text name="Field4" x="1032" y="0" width="291" height="60" text="[NowCollated]" align="Right,VCenter" formatKind="Number" format="#,##0.00" frame="Left,Top,Right,Bottom"/>
   <Text name="Field5" x="1323" y="0" width="238" height="60" text="[Adjust]" align="Right,VCenter" formatKind="Number" format="#,##0.00" frame="Left,Top,Right,Bottom"/>
   <Text name="Field6" x="1561" y="0" width="291" height="60" text="[Amount]" align="Right,VCenter" formatKind="Number" format="#,##0.00" frame="Left,Top,Right,Bottom"/>
  </Band>
  <Band type="Summary" name="Summary" height="120">
   <Text name="Sum1" x="0" y="0" width="397" height="60" text="Total" frame="Left,Top,Right,Bottom"/>
   <Text name="Sum2" x="397" y="0" width="344" height="60" frame="Left,Top,Right,Bottom"/>
   <Text name="Sum3" x="741" y="0" width="291" height="60" frame="Left,Top,Right,Bottom"/>
   <Text name="Sum4" x="1032" y="0" width="291" height="60" frame="Left,Top,Right,Bottom"/>
   <Text name="Sum5" x="1323" y="0" width="238" height="60" frame="Left,Top,Right,Bottom"/>
   <Text name="Sum6" x="1561" y="0" width="291" height="60" text="[SUM([Amount])]" align="Right,VCenter" formatKind="Number" format="#,##0.00" frame="Left,Top,Right,Bottom"/>
   <Text name="AmountInWords" x="0" y="60" width="1852" height="60" text="Amount in words: [ChangeToCh(SUM([frDBDataSet1.Amount]))]" frame="Left,Top,Right,Bottom"/>
  </Band>
 <Band type="PageFooter" name="PageFooter" height="60">
   <Text name="FooterLeft" x="0" y="10" width="950" height="50" text="Printed by: [操作员]"/>
   <Text name="PageNo" x="950" y="10" width="950" height="50" text="Page [PAGE] of [TOTALPAGES]" align="Right,VCenter"/>
  </Band>
 </Bands>
</VeltoReport>', 'UTF8'), 1);
GO
