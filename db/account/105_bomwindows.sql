-- The bill-of-materials windows: the tree as a guarded module and its
-- default print template, the printed bill of materials over Expand's rows
-- ("frDBDataSet1": the level, code, name, model, unit, quantity per parent
-- and per product).

insert into XTModule (ModuleId, ModuleNo, ModuleName, IsMain) values
    (5126, 'frmSCBom', '物料清单', 1);
GO

insert into XTReport (ModuleNo, ReportName, Report, IsDefault) values
    ('frmSCBom', '物料清单', convert_to('<?xml version="1.0" encoding="UTF-8"?>
<VeltoReport version="1" title="物料清单">
 <Page paper="A4" width="2100" height="2970" orientation="Portrait" left="100" top="100" right="100" bottom="100"/>
 <Variables>
  <Variable name="操作员" type="string" value=""/>
 </Variables>
 <Bands>
  <Band type="PageHeader" name="PageHeader" height="110">
   <Text name="Title" x="0" y="0" width="1900" height="90" text="物料清单" fontSize="16" bold="1" align="HCenter,VCenter"/>
  </Band>
  <Band type="ColumnHeader" name="ColumnHeader" height="65">
   <Text name="Caption1" x="0" y="0" width="120" height="65" text="层次" bold="1" align="HCenter,VCenter" frame="Left,Top,Right,Bottom" background="#e8e8e8"/>
   <Text name="Caption2" x="120" y="0" width="120" height="65" text="序号" bold="1" align="HCenter,VCenter" frame="Left,Top,Right,Bottom" background="#e8e8e8"/>
   <Text name="Caption3" x="240" y="0" width="300" height="65" text="商品编号" bold="1" align="HCenter,VCenter" frame="Left,Top,Right,Bottom" background="#e8e8e8"/>
   <Text name="Caption4" x="540" y="0" width="500" height="65" text="商品名称" bold="1" align="HCenter,VCenter" frame="Left,Top,Right,Bottom" background="#e8e8e8"/>
   <Text name="Caption5" x="1040" y="0" width="240" height="65" text="规格" bold="1" align="HCenter,VCenter" frame="Left,Top,Right,Bottom" background="#e8e8e8"/>
   <Text name="Caption6" x="1280" y="0" width="160" height="65" text="单位" bold="1" align="HCenter,VCenter" frame="Left,Top,Right,Bottom" background="#e8e8e8"/>
   <Text name="Caption7" x="1440" y="0" width="220" height="65" text="组成数" bold="1" align="HCenter,VCenter" frame="Left,Top,Right,Bottom" background="#e8e8e8"/>
   <Text name="Caption8" x="1660" y="0" width="240" height="65" text="单位用量" bold="1" align="HCenter,VCenter" frame="Left,Top,Right,Bottom" background="#e8e8e8"/>
  </Band>
  <Band type="MasterData" name="Data" height="60" dataSource="frDBDataSet1">
   <Text name="Field1" x="0" y="0" width="120" height="60" text="[Level]" align="HCenter,VCenter" frame="Left,Top,Right,Bottom"/>
   <Text name="Field2" x="120" y="0" width="120" height="60" text="[L]" align="HCenter,VCenter" frame="Left,Top,Right,Bottom"/>
   <Text name="Field3" x="240" y="0" width="300" height="60" text="[GoodsCode]" frame="Left,Top,Right,Bottom"/>
   <Text name="Field4" x="540" y="0" width="500" height="60" text="[GoodsName]" frame="Left,Top,Right,Bottom"/>
   <Text name="Field5" x="1040" y="0" width="240" height="60" text="[Model]" frame="Left,Top,Right,Bottom"/>
   <Text name="Field6" x="1280" y="0" width="160" height="60" text="[BaseUnit]" frame="Left,Top,Right,Bottom"/>
   <Text name="Field7" x="1440" y="0" width="220" height="60" text="[Quantity]" align="Right,VCenter" formatKind="Number" format="#,##0.####" frame="Left,Top,Right,Bottom"/>
   <Text name="Field8" x="1660" y="0" width="240" height="60" text="[CumQuantity]" align="Right,VCenter" formatKind="Number" format="#,##0.####" frame="Left,Top,Right,Bottom"/>
  </Band>
  <Band type="PageFooter" name="PageFooter" height="60">
   <Text name="FooterLeft" x="0" y="10" width="950" height="50" text="制单人：[操作员]"/>
   <Text name="PageNo" x="950" y="10" width="950" height="50" text="第 [PAGE] 页 / 共 [TOTALPAGES] 页" align="Right,VCenter"/>
  </Band>
 </Bands>
</VeltoReport>', 'UTF8'), 1);
GO
