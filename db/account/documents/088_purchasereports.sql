-- The default print template of each purchase window (the module's row in
-- XTReport with IsDefault 1): the bill's title, its header fields from the
-- window's header ("dtsMain"), its lines as a framed table from the line grid
-- ("frDBDataSet1") with their sums and the amount in words, and the operator
-- in the footer. Operators may copy and change them in the designer.

insert into XTReport (ModuleNo, ReportName, Report, IsDefault) values
    ('frmBuyOrder', 'Purchase Order', convert_to('<?xml version="1.0" encoding="UTF-8"?>
<VeltoReport version="1" title="Purchase Order">
 <Page paper="A4" width="2100" height="2970" orientation="Portrait" left="100" top="100" right="100" bottom="100"/>
 <Variables>
  <Variable name="操作员" type="string" value=""/>
  <Variable name="StortStr" type="string" value=""/>
 </Variables>
 <Bands>
  <Band type="PageHeader" name="PageHeader" height="285">
   <Text name="Title" x="0" y="0" width="1900" height="90" text="Purchase Order" fontSize="16" bold="1" align="HCenter,VCenter"/>
   <Text name="HeaderField1" x="0" y="110" width="633" height="50" text="Bill No.: [dtsMain.OrderNo]"/>
   <Text name="HeaderField2" x="633" y="110" width="633" height="50" text="Bill Date: [dtsMain.OrderDate]" formatKind="DateTime" format="yyyy-mm-dd"/>
   <Text name="HeaderField3" x="1266" y="110" width="633" height="50" text="Supplier: [dtsMain.SupplierName]"/>
   <Text name="HeaderField4" x="0" y="165" width="633" height="50" text="Warehouse: [dtsMain.StoreName]"/>
   <Text name="HeaderField5" x="633" y="165" width="633" height="50" text="Delivery date: [dtsMain.DeliveryDate]" formatKind="DateTime" format="yyyy-mm-dd"/>
   <Text name="HeaderField6" x="1266" y="165" width="633" height="50" text="Operator: [dtsMain.Operator]"/>
   <Text name="HeaderField7" x="0" y="220" width="633" height="50" text="Memo: [dtsMain.Memo]"/>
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
   <Text name="Field4" x="979" y="0" width="212" height="60" text="[Quantity]" align="Right,VCenter" formatKind="Number" format="#,##0.####" frame="Left,Top,Right,Bottom"/>
   <Text name="Field5" x="1191" y="0" width="212" height="60" text="[Price]" align="Right,VCenter" formatKind="Number" format="#,##0.00##" frame="Left,Top,Right,Bottom"/>
   <Text name="Field6" x="1403" y="0" width="265" height="60" text="[Amount]" align="Right,VCenter" formatKind="Number" format="#,##0.00" frame="Left,Top,Right,Bottom"/>
  </Band>
  <Band type="Summary" name="Summary" height="120">
   <Text name="Sum1" x="0" y="0" width="291" height="60" text="Total" frame="Left,Top,Right,Bottom"/>
   <Text name="Sum2" x="291" y="0" width="529" height="60" frame="Left,Top,Right,Bottom"/>
   <Text name="Sum3" x="820" y="0" width="159" height="60" frame="Left,Top,Right,Bottom"/>
   <Text name="Sum4" x="979" y="0" width="212" height="60" text="[SUM([Quantity])]" align="Right,VCenter" formatKind="Number" format="#,##0.####" frame="Left,Top,Right,Bottom"/>
   <Text name="Sum5" x="1191" y="0" width="212" height="60" frame="Left,Top,Right,Bottom"/>
   <Text name="Sum6" x="1403" y="0" width="265" height="60" text="[SUM([Amount])]" align="Right,VCenter" formatKind="Number" format="#,##0.00" frame="Left,Top,Right,Bottom"/>
   <Text name="AmountInWords" x="0" y="60" width="1668" height="60" text="Amount in words: [ChangeToCh(SUM([frDBDataSet1.Amount]))]" frame="Left,Top,Right,Bottom"/>
  </Band>
  <Band type="PageFooter" name="PageFooter" height="60">
   <Text name="FooterLeft" x="0" y="10" width="950" height="50" text="Printed by: [操作员]"/>
   <Text name="PageNo" x="950" y="10" width="950" height="50" text="Page [PAGE] of [TOTALPAGES]" align="Right,VCenter"/>
  </Band>
 </Bands>
</VeltoReport>', 'UTF8'), 1);
GO

insert into XTReport (ModuleNo, ReportName, Report, IsDefault) values
    ('frmBuyReturnOrder', 'Purchase Return Order', convert_to('<?xml version="1.0" encoding="UTF-8"?>
<VeltoReport version="1" title="Purchase Return Order">
 <Page paper="A4" width="2100" height="2970" orientation="Portrait" left="100" top="100" right="100" bottom="100"/>
 <Variables>
  <Variable name="操作员" type="string" value=""/>
  <Variable name="StortStr" type="string" value=""/>
 </Variables>
 <Bands>
  <Band type="PageHeader" name="PageHeader" height="285">
   <Text name="Title" x="0" y="0" width="1900" height="90" text="Purchase Return Order" fontSize="16" bold="1" align="HCenter,VCenter"/>
   <Text name="HeaderField1" x="0" y="110" width="633" height="50" text="Bill No.: [dtsMain.OrderNo]"/>
   <Text name="HeaderField2" x="633" y="110" width="633" height="50" text="Bill Date: [dtsMain.OrderDate]" formatKind="DateTime" format="yyyy-mm-dd"/>
   <Text name="HeaderField3" x="1266" y="110" width="633" height="50" text="Supplier: [dtsMain.SupplierName]"/>
   <Text name="HeaderField4" x="0" y="165" width="633" height="50" text="Warehouse: [dtsMain.StoreName]"/>
   <Text name="HeaderField5" x="633" y="165" width="633" height="50" text="Order Bill No.: [dtsMain.ReturnOrderNo]"/>
   <Text name="HeaderField6" x="1266" y="165" width="633" height="50" text="Operator: [dtsMain.Operator]"/>
   <Text name="HeaderField7" x="0" y="220" width="633" height="50" text="Memo: [dtsMain.Memo]"/>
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
   <Text name="Field4" x="979" y="0" width="212" height="60" text="[Quantity]" align="Right,VCenter" formatKind="Number" format="#,##0.####" frame="Left,Top,Right,Bottom"/>
   <Text name="Field5" x="1191" y="0" width="212" height="60" text="[Price]" align="Right,VCenter" formatKind="Number" format="#,##0.00##" frame="Left,Top,Right,Bottom"/>
   <Text name="Field6" x="1403" y="0" width="265" height="60" text="[Amount]" align="Right,VCenter" formatKind="Number" format="#,##0.00" frame="Left,Top,Right,Bottom"/>
  </Band>
  <Band type="Summary" name="Summary" height="120">
   <Text name="Sum1" x="0" y="0" width="291" height="60" text="Total" frame="Left,Top,Right,Bottom"/>
   <Text name="Sum2" x="291" y="0" width="529" height="60" frame="Left,Top,Right,Bottom"/>
   <Text name="Sum3" x="820" y="0" width="159" height="60" frame="Left,Top,Right,Bottom"/>
   <Text name="Sum4" x="979" y="0" width="212" height="60" text="[SUM([Quantity])]" align="Right,VCenter" formatKind="Number" format="#,##0.####" frame="Left,Top,Right,Bottom"/>
   <Text name="Sum5" x="1191" y="0" width="212" height="60" frame="Left,Top,Right,Bottom"/>
   <Text name="Sum6" x="1403" y="0" width="265" height="60" text="[SUM([Amount])]" align="Right,VCenter" formatKind="Number" format="#,##0.00" frame="Left,Top,Right,Bottom"/>
   <Text name="AmountInWords" x="0" y="60" width="1668" height="60" text="Amount in words: [ChangeToCh(SUM([frDBDataSet1.Amount]))]" frame="Left,Top,Right,Bottom"/>
  </Band>
  <Band type="PageFooter" name="PageFooter" height="60">
   <Text name="FooterLeft" x="0" y="10" width="950" height="50" text="Printed by: [操作员]"/>
   <Text name="PageNo" x="950" y="10" width="950" height="50" text="Page [PAGE] of [TOTALPAGES]" align="Right,VCenter"/>
  </Band>
 </Bands>
</VeltoReport>', 'UTF8'), 1);
GO

insert into XTReport (ModuleNo, ReportName, Report, IsDefault) values
    ('frmCKJHOrder', 'Purchase Bill', convert_to('<?xml version="1.0" encoding="UTF-8"?>
<VeltoReport version="1" title="Purchase Bill">
 <Page paper="A4" width="2100" height="2970" orientation="Portrait" left="100" top="100" right="100" bottom="100"/>
 <Variables>
  <Variable name="操作员" type="string" value=""/>
  <Variable name="StortStr" type="string" value=""/>
 </Variables>
 <Bands>
  <Band type="PageHeader" name="PageHeader" height="285">
   <Text name="Title" x="0" y="0" width="1900" height="90" text="Purchase Bill" fontSize="16" bold="1" align="HCenter,VCenter"/>
   <Text name="HeaderField1" x="0" y="110" width="633" height="50" text="Bill No.: [dtsMain.OrderNo]"/>
   <Text name="HeaderField2" x="633" y="110" width="633" height="50" text="Bill Date: [dtsMain.OrderDate]" formatKind="DateTime" format="yyyy-mm-dd"/>
   <Text name="HeaderField3" x="1266" y="110" width="633" height="50" text="Supplier: [dtsMain.SupplierName]"/>
   <Text name="HeaderField4" x="0" y="165" width="633" height="50" text="Warehouse: [dtsMain.StoreName]"/>
   <Text name="HeaderField5" x="633" y="165" width="633" height="50" text="Order Bill No.: [dtsMain.BillOrderNo]"/>
   <Text name="HeaderField6" x="1266" y="165" width="633" height="50" text="Operator: [dtsMain.Operator]"/>
   <Text name="HeaderField7" x="0" y="220" width="633" height="50" text="Memo: [dtsMain.Memo]"/>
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
   <Text name="Field4" x="979" y="0" width="212" height="60" text="[Quantity]" align="Right,VCenter" formatKind="Number" format="#,##0.####" frame="Left,Top,Right,Bottom"/>
   <Text name="Field5" x="1191" y="0" width="212" height="60" text="[Price]" align="Right,VCenter" formatKind="Number" format="#,##0.00##" frame="Left,Top,Right,Bottom"/>
   <Text name="Field6" x="1403" y="0" width="265" height="60" text="[Amount]" align="Right,VCenter" formatKind="Number" format="#,##0.00" frame="Left,Top,Right,Bottom"/>
  </Band>
  <Band type="Summary" name="Summary" height="120">
   <Text name="Sum1" x="0" y="0" width="291" height="60" text="Total" frame="Left,Top,Right,Bottom"/>
   <Text name="Sum2" x="291" y="0" width="529" height="60" frame="Left,Top,Right,Bottom"/>
   <Text name="Sum3" x="820" y="0" width="159" height="60" frame="Left,Top,Right,Bottom"/>
   <Text name="Sum4" x="979" y="0" width="212" height="60" text="[SUM([Quantity])]" align="Right,VCenter" formatKind="Number" format="#,##0.####" frame="Left,Top,Right,Bottom"/>
   <Text name="Sum5" x="1191" y="0" width="212" height="60" frame="Left,Top,Right,Bottom"/>
   <Text name="Sum6" x="1403" y="0" width="265" height="60" text="[SUM([Amount])]" align="Right,VCenter" formatKind="Number" format="#,##0.00" frame="Left,Top,Right,Bottom"/>
   <Text name="AmountInWords" x="0" y="60" width="1668" height="60" text="Amount in words: [ChangeToCh(SUM([frDBDataSet1.Amount]))]" frame="Left,Top,Right,Bottom"/>
  </Band>
  <Band type="PageFooter" name="PageFooter" height="60">
   <Text name="FooterLeft" x="0" y="10" width="950" height="50" text="Printed by: [操作员]"/>
   <Text name="PageNo" x="950" y="10" width="950" height="50" text="Page [PAGE] of [TOTALPAGES]" align="Right,VCenter"/>
  </Band>
 </Bands>
</VeltoReport>', 'UTF8'), 1);
GO

insert into XTReport (ModuleNo, ReportName, Report, IsDefault) values
    ('frmJHExpense', 'Purchase Expense Bill', convert_to('<?xml version="1.0" encoding="UTF-8"?>
<VeltoReport version="1" title="Purchase Expense Bill">
 <Page paper="A4" width="2100" height="2970" orientation="Portrait" left="100" top="100" right="100" bottom="100"/>
 <Variables>
  <Variable name="操作员" type="string" value=""/>
  <Variable name="StortStr" type="string" value=""/>
 </Variables>
 <Bands>
  <Band type="PageHeader" name="PageHeader" height="285">
   <Text name="Title" x="0" y="0" width="1900" height="90" text="Purchase Expense Bill" fontSize="16" bold="1" align="HCenter,VCenter"/>
   <Text name="HeaderField1" x="0" y="110" width="633" height="50" text="Bill No.: [dtsMain.OrderNo]"/>
   <Text name="HeaderField2" x="633" y="110" width="633" height="50" text="Bill Date: [dtsMain.OrderDate]" formatKind="DateTime" format="yyyy-mm-dd"/>
   <Text name="HeaderField3" x="1266" y="110" width="633" height="50" text="Supplier: [dtsMain.SupplierName]"/>
   <Text name="HeaderField4" x="0" y="165" width="633" height="50" text="Expense type: [dtsMain.ExpenseType]"/>
   <Text name="HeaderField5" x="633" y="165" width="633" height="50" text="Payment account: [dtsMain.RePayName]"/>
   <Text name="HeaderField6" x="1266" y="165" width="633" height="50" text="Operator: [dtsMain.Operator]"/>
   <Text name="HeaderField7" x="0" y="220" width="633" height="50" text="Memo: [dtsMain.Memo]"/>
  </Band>
  <Band type="ColumnHeader" name="ColumnHeader" height="65">
   <Text name="Caption1" x="0" y="0" width="291" height="65" text="Expense Code" bold="1" align="HCenter,VCenter" frame="Left,Top,Right,Bottom" background="#e8e8e8"/>
   <Text name="Caption2" x="291" y="0" width="582" height="65" text="Expense Name" bold="1" align="HCenter,VCenter" frame="Left,Top,Right,Bottom" background="#e8e8e8"/>
   <Text name="Caption3" x="873" y="0" width="291" height="65" text="Amount" bold="1" align="HCenter,VCenter" frame="Left,Top,Right,Bottom" background="#e8e8e8"/>
   <Text name="Caption4" x="1164" y="0" width="582" height="65" text="Memo" bold="1" align="HCenter,VCenter" frame="Left,Top,Right,Bottom" background="#e8e8e8"/>
  </Band>
  <Band type="MasterData" name="Data" height="60" dataSource="frDBDataSet1">
   <Text name="Field1" x="0" y="0" width="291" height="60" text="[ExpenseCode]" frame="Left,Top,Right,Bottom"/>
   <Text name="Field2" x="291" y="0" width="582" height="60" text="[ExpenseName]" frame="Left,Top,Right,Bottom"/>
   <Text name="Field3" x="873" y="0" width="291" height="60" text="[Amount]" align="Right,VCenter" formatKind="Number" format="#,##0.00" frame="Left,Top,Right,Bottom"/>
   <Text name="Field4" x="1164" y="0" width="582" height="60" text="[Memo]" frame="Left,Top,Right,Bottom"/>
  </Band>
  <Band type="Summary" name="Summary" height="120">
   <Text name="Sum1" x="0" y="0" width="291" height="60" text="Total" frame="Left,Top,Right,Bottom"/>
   <Text name="Sum2" x="291" y="0" width="582" height="60" frame="Left,Top,Right,Bottom"/>
   <Text name="Sum3" x="873" y="0" width="291" height="60" text="[SUM([Amount])]" align="Right,VCenter" formatKind="Number" format="#,##0.00" frame="Left,Top,Right,Bottom"/>
   <Text name="Sum4" x="1164" y="0" width="582" height="60" frame="Left,Top,Right,Bottom"/>
   <Text name="AmountInWords" x="0" y="60" width="1746" height="60" text="Amount in words: [ChangeToCh(SUM([frDBDataSet1.Amount]))]" frame="Left,Top,Right,Bottom"/>
  </Band>
  <Band type="PageFooter" name="PageFooter" height="60">
   <Text name="FooterLeft" x="0" y="10" width="950" height="50" text="Printed by: [操作员]"/>
   <Text name="PageNo" x="950" y="10" width="950" height="50" text="Page [PAGE] of [TOTALPAGES]" align="Right,VCenter"/>
  </Band>
 </Bands>
</VeltoReport>', 'UTF8'), 1);
GO

insert into XTReport (ModuleNo, ReportName, Report, IsDefault) values
    ('frmJHPay', 'Payment Bill', convert_to('<?xml version="1.0" encoding="UTF-8"?>
<VeltoReport version="1" title="Payment Bill">
 <Page paper="A4" width="2100" height="2970" orientation="Portrait" left="100" top="100" right="100" bottom="100"/>
 <Variables>
  <Variable name="操作员" type="string" value=""/>
  <Variable name="StortStr" type="string" value=""/>
 </Variables>
 <Bands>
  <Band type="PageHeader" name="PageHeader" height="285">
   <Text name="Title" x="0" y="0" width="1900" height="90" text="Payment Bill" fontSize="16" bold="1" align="HCenter,VCenter"/>
   <Text name="HeaderField1" x="0" y="110" width="633" height="50" text="Bill No.: [dtsMain.OrderNo]"/>
   <Text name="HeaderField2" x="633" y="110" width="633" height="50" text="Bill Date: [dtsMain.OrderDate]" formatKind="DateTime" format="yyyy-mm-dd"/>
   <Text name="HeaderField3" x="1266" y="110" width="633" height="50" text="Supplier: [dtsMain.SupplierName]"/>
   <Text name="HeaderField4" x="0" y="165" width="633" height="50" text="Payment account: [dtsMain.RePayName]"/>
   <Text name="HeaderField5" x="633" y="165" width="633" height="50" text="Payment amount: [dtsMain.Amount]" formatKind="Number" format="#,##0.00"/>
   <Text name="HeaderField6" x="1266" y="165" width="633" height="50" text="Operator: [dtsMain.Operator]"/>
   <Text name="HeaderField7" x="0" y="220" width="633" height="50" text="Memo: [dtsMain.Memo]"/>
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
   <Text name="Sum3" x="741" y="0" width="291" height="60" text="[SUM([NeedPayAmount])]" align="Right,VCenter" formatKind="Number" format="#,##0.00" frame="Left,Top,Right,Bottom"/>
   <Text name="Sum4" x="1032" y="0" width="291" height="60" text="[SUM([NowCollated])]" align="Right,VCenter" formatKind="Number" format="#,##0.00" frame="Left,Top,Right,Bottom"/>
   <Text name="Sum5" x="1323" y="0" width="238" height="60" text="[SUM([Adjust])]" align="Right,VCenter" formatKind="Number" format="#,##0.00" frame="Left,Top,Right,Bottom"/>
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
