-- The front-desk bill viewer: the till bills one at a time, read-only, and
-- the list it chooses them from. Operator is the bill's cashier (the till
-- bill keeps no operator of its own). The lines show no cost columns.

insert into XTSqlData (DataNo, Name, DataType, DataSql, ClientUseFlag) values
    ('SQLQTSaleOrder', 'Front-POS bill', 'Bill',
     'select a.*, sh.ShopName, s.StoreName, c.CashierName, e.EmployeeName, c.CashierName as Operator from QTSaleOrder a left join QTShop sh on sh.ShopNo = a.ShopNo left join JBStore s on s.StoreNo = a.StoreNo left join QTCashier c on c.CashierNo = a.CashierNo left join JBEmployee e on e.EmployeeNo = a.EmployeeNo where %s',
     false),
    ('SQLQTSaleOrderDetail', 'Front-POS bill lines', 'Bill',
     'select b.*, g.GoodsCode, g.GoodsName, g.Model, g.BaseUnit from QTSaleOrderDetail b left join JBGoods g on g.GoodsNo = b.GoodsNo where %s',
     false),
    ('SQLSelectQTSaleOrder', 'Front-POS bill list', 'Bill',
     'select * from (select a.OrderNo, a.OrderDate, sh.ShopName, s.StoreName, c.CashierName, e.EmployeeName, a.Amount, a.RealAmount, a.AdjustAmount, a.CardCode, a.TotalFlag, a.Memo from QTSaleOrder a left join QTShop sh on sh.ShopNo = a.ShopNo left join JBStore s on s.StoreNo = a.StoreNo left join QTCashier c on c.CashierNo = a.CashierNo left join JBEmployee e on e.EmployeeNo = a.EmployeeNo) l where %s order by OrderNo',
     false),
    ('SQLSelectQTSaleOrderDetail', 'Front-POS bill list lines', 'Bill',
     'select b.OrderNo, b.SerialNo, g.GoodsCode, g.GoodsName, b.Quantity, b.Price, b.Discount, b.Amount, b.Memo from QTSaleOrderDetail b left join JBGoods g on g.GoodsNo = b.GoodsNo where %s',
     false);
GO

insert into XTSqlField (DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag,
                        ClientWidth, ClientVisibleFlag, CClientName) values
    ('SQLQTSaleOrder', 1, 'OrderNo', 'Bill No.', 154, true, true, false, true, 154, true, 'Bill No.'),
    ('SQLQTSaleOrder', 2, 'OrderDate', 'Bill Date', 140, true, true, false, false, 140, true, 'Bill Date'),
    ('SQLQTSaleOrderDetail', 1, 'OrderNo', 'Bill No.', 0, true, false, false, true, 0, false, 'Bill No.'),
    ('SQLQTSaleOrderDetail', 2, 'SerialNo', 'Line', 0, true, false, false, false, 0, false, 'Line'),
    ('SQLQTSaleOrderDetail', 3, 'GoodsNo', 'Goods key', 0, true, false, false, false, 0, false, 'Goods key'),
    ('SQLQTSaleOrderDetail', 4, 'GoodsCode', 'Goods Code', 130, true, true, false, false, 130, true, 'Goods Code'),
    ('SQLQTSaleOrderDetail', 5, 'GoodsName', 'Goods Name', 200, true, true, false, false, 200, true, 'Goods Name'),
    ('SQLQTSaleOrderDetail', 6, 'Model', 'Model', 100, true, true, false, false, 100, true, 'Model'),
    ('SQLQTSaleOrderDetail', 7, 'BaseUnit', 'Unit', 60, true, true, false, false, 60, true, 'Unit'),
    ('SQLQTSaleOrderDetail', 8, 'Quantity', 'Quantity', 90, true, true, false, false, 90, true, 'Quantity'),
    ('SQLQTSaleOrderDetail', 9, 'OrigPrice', 'Original price', 137, true, true, false, false, 137, true, 'Original price'),
    ('SQLQTSaleOrderDetail', 10, 'Discount', 'Discount', 89, true, true, false, false, 89, true, 'Discount'),
    ('SQLQTSaleOrderDetail', 11, 'Price', 'Price', 90, true, true, false, false, 90, true, 'Price'),
    ('SQLQTSaleOrderDetail', 12, 'Amount', 'Amount', 110, true, true, false, false, 110, true, 'Amount'),
    ('SQLQTSaleOrderDetail', 13, 'CKPrice', 'Cost price', 0, true, false, false, false, 0, false, 'Cost price'),
    ('SQLQTSaleOrderDetail', 14, 'CKAmount', 'Cost amount', 0, true, false, false, false, 0, false, 'Cost amount'),
    ('SQLQTSaleOrderDetail', 15, 'MinSPrice', 'Lowest price', 0, true, false, false, false, 0, false, 'Lowest price'),
    ('SQLQTSaleOrderDetail', 16, 'PriceFlag', 'Price mark', 0, true, false, false, false, 0, false, 'Price mark'),
    ('SQLQTSaleOrderDetail', 17, 'Memo', 'Memo', 160, true, true, false, false, 160, true, 'Memo'),
    ('SQLSelectQTSaleOrder', 1, 'OrderNo', 'Bill No.', 154, true, true, false, true, 154, true, 'Bill No.'),
    ('SQLSelectQTSaleOrder', 2, 'OrderDate', 'Bill Date', 140, true, true, false, false, 140, true, 'Bill Date'),
    ('SQLSelectQTSaleOrder', 3, 'ShopName', 'Shop', 130, true, true, false, false, 130, true, 'Shop'),
    ('SQLSelectQTSaleOrder', 4, 'StoreName', 'Warehouse', 130, true, true, false, false, 130, true, 'Warehouse'),
    ('SQLSelectQTSaleOrder', 5, 'CashierName', 'Cashier', 100, true, true, false, false, 100, true, 'Cashier'),
    ('SQLSelectQTSaleOrder', 6, 'EmployeeName', 'Shopping guide', 137, true, true, false, false, 137, true, 'Shopping guide'),
    ('SQLSelectQTSaleOrder', 7, 'Amount', 'Total amount', 121, true, true, false, false, 121, true, 'Total amount'),
    ('SQLSelectQTSaleOrder', 8, 'RealAmount', 'Account receivable', 169, true, true, false, false, 169, true, 'Account receivable'),
    ('SQLSelectQTSaleOrder', 9, 'AdjustAmount', 'Decimal deduction amount', 217, true, true, false, false, 217, true, 'Decimal deduction amount'),
    ('SQLSelectQTSaleOrder', 10, 'CardCode', 'Card Id', 110, true, true, false, false, 110, true, 'Card Id'),
    ('SQLSelectQTSaleOrder', 11, 'TotalFlag', 'Is Banlaced', 113, true, true, false, false, 113, true, 'Is Banlaced'),
    ('SQLSelectQTSaleOrder', 12, 'Memo', 'Memo', 160, true, true, false, false, 160, true, 'Memo'),
    ('SQLSelectQTSaleOrderDetail', 1, 'OrderNo', 'Bill No.', 0, true, false, false, true, 0, false, 'Bill No.'),
    ('SQLSelectQTSaleOrderDetail', 2, 'SerialNo', 'Line', 60, true, true, false, false, 60, true, 'Line'),
    ('SQLSelectQTSaleOrderDetail', 3, 'GoodsCode', 'Goods Code', 130, true, true, false, false, 130, true, 'Goods Code'),
    ('SQLSelectQTSaleOrderDetail', 4, 'GoodsName', 'Goods Name', 200, true, true, false, false, 200, true, 'Goods Name'),
    ('SQLSelectQTSaleOrderDetail', 5, 'Quantity', 'Quantity', 90, true, true, false, false, 90, true, 'Quantity'),
    ('SQLSelectQTSaleOrderDetail', 6, 'Price', 'Price', 90, true, true, false, false, 90, true, 'Price'),
    ('SQLSelectQTSaleOrderDetail', 7, 'Discount', 'Discount', 89, true, true, false, false, 89, true, 'Discount'),
    ('SQLSelectQTSaleOrderDetail', 8, 'Amount', 'Amount', 110, true, true, false, false, 110, true, 'Amount'),
    ('SQLSelectQTSaleOrderDetail', 9, 'Memo', 'Memo', 160, true, true, false, false, 160, true, 'Memo');
GO

-- The viewer as a guarded module.
insert into XTModule (ModuleId, ModuleNo, ModuleName, IsMain) values
    (2141, 'frmQTSaleOrder', 'POS Bill query', 1);
GO

-- Its default print template: number, date, shop, warehouse, cashier and
-- salesman, the lines as a ruled table under their captions with the totals
-- of quantity and amount and the amount in words, the operator printing it
-- in the footer.
insert into XTReport (ModuleNo, ReportName, Report, IsDefault)
values ('frmQTSaleOrder', 'Front-POS bill', convert_to('<?xml version="1.0" encoding="UTF-8"?>
<VeltoReport version="1" title="Front-POS bill">
 <Page paper="A4" width="2100" height="2970" orientation="Portrait" left="100" top="100" right="100" bottom="100"/>
 <Variables>
  <Variable name="操作员" type="string" value=""/>
  <Variable name="StortStr" type="string" value=""/>
 </Variables>
 <Bands>
  <Band type="PageHeader" name="PageHeader" height="230">
   <Text name="Title" x="0" y="0" width="1900" height="90" text="Front-POS bill" fontSize="16" bold="1" align="HCenter,VCenter"/>
   <Text name="HeaderField1" x="0" y="110" width="633" height="50" text="Bill No.: [dtsMain.OrderNo]"/>
   <Text name="HeaderField2" x="633" y="110" width="633" height="50" text="Bill Date: [dtsMain.OrderDate]" formatKind="DateTime" format="yyyy-mm-dd hh:nn:ss"/>
   <Text name="HeaderField3" x="1266" y="110" width="633" height="50" text="Shop: [dtsMain.ShopName]"/>
   <Text name="HeaderField4" x="0" y="165" width="633" height="50" text="Warehouse: [dtsMain.StoreName]"/>
   <Text name="HeaderField5" x="633" y="165" width="633" height="50" text="Cashier: [dtsMain.CashierName]"/>
   <Text name="HeaderField6" x="1266" y="165" width="633" height="50" text="Salesman: [dtsMain.EmployeeName]"/>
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
   <Text name="Field3" x="820" y="0" width="159" height="60" text="[BaseUnit]" frame="Left,Top,Right,Bottom"/>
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
</VeltoReport>', 'UTF8'), 1);
GO
