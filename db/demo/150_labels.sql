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
