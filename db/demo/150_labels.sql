-- A label template of the label window: per label the goods name, the sale
-- price and the bar code as Code 128 with its text underneath, framed.
insert into XTReport (ModuleNo, ReportName, Report, IsDefault) values
    ('frmPrintBarcode', 'Goods label', convert_to('<?xml version="1.0" encoding="UTF-8"?>
<VeltoReport version="1" title="Goods label">
 <Page paper="A4" width="2100" height="2970" orientation="Portrait" left="100" top="100" right="100" bottom="100"/>
 <Bands>
  <Band type="MasterData" name="Label" height="400" dataSource="frDBDataSet1">
   <Rectangle name="Frame" x="0" y="0" width="700" height="370"/>
   <Text name="GoodsName" x="20" y="15" width="660" height="60" text="[GoodsName]" fontSize="11" bold="1"/>
   <Text name="PriceCaption" x="20" y="80" width="200" height="50" text="Price："/>
   <Text name="Price" x="220" y="80" width="300" height="50" text="[SRefPrice]" formatKind="Number" format="0.00"/>
   <Barcode name="Bar" x="20" y="140" width="660" height="210" symbology="Code128" text="[BarCode]"/>
  </Band>
 </Bands>
</VeltoReport>
', 'UTF8'), 1);
GO

-- A warehouse transfer and a stocktaking bill, not yet audited, for the
-- handheld print service (and its "Modify", which opens the designer on the
-- lowest bill of a kind).
insert into CKMove (OrderNo, OrderDate, Operator, DepartmentNo, EmployeeNo, Memo, OutStoreNo, InStoreNo, Amount,
                    CKAmount, CheckFlag, RedFlag, HasRed) values
    ('DB111120260109001', timestamp '2026-01-09 09:30:00', 'Administrator', '11110001', '1111000003',
     'Tea for the shop', '1111000001', '1111000002', 10.8, 10.8, 0, 0, 0);
GO
insert into CKMoveDetail (OrderNo, SerialNo, GoodsNo, Quantity, UnitQuantity, Unit, MixUnit, UnitRate, Price, Amount,
                          CKPrice, CKAmount) values
    ('DB111120260109001', 1, '1111000001', 6, 6, 'bottle', '6bottle', 1, 1.8, 10.8, 1.8, 10.8);
GO
insert into CKCheck (OrderNo, OrderDate, Operator, DepartmentNo, EmployeeNo, Memo, StoreNo, BeginTime, EndTime,
                     Amount, CheckFlag, RedFlag, HasRed) values
    ('PD111120260109001', timestamp '2026-01-09 18:00:00', 'Administrator', '11110001', '1111000003',
     'Shelf count of crackers', '1111000001', timestamp '2026-01-09 17:00:00', timestamp '2026-01-09 18:00:00',
     -4.4, 0, 0, 0);
GO
insert into CKCheckDetail (OrderNo, SerialNo, GoodsNo, Quantity, UnitQuantity, Unit, MixUnit, UnitRate, CKPrice,
                           CKAmount, AccountQuantity, RealQuantity) values
    ('PD111120260109001', 1, '1111000003', -2, -2, 'bag', '-2bag', 1, 2.2, -4.4, 12, 10);
GO
