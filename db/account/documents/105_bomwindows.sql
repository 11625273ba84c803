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

-- The production queries. "SQLQryCSCBOM" turns every product's explosion
-- upside down: one row per goods used in a product, at any depth (the goods,
-- its level, the parent it goes into, the product, the quantity per parent
-- and per product; SortKey the path of keys, unique). "SQLQryMaterialAny"
-- sets the open plans' material requirements (P_MrpPlanORder) against the
-- stock of every warehouse.
insert into XTSqlData (DataNo, Name, DataType, DataSql, ClientUseFlag) values
    ('SQLQryCSCBOM', '产品结构逆向展开', 'Report',
     'select GoodsCode, GoodsName, Model, BaseUnit, Level, ParentCode, ParentName, ProductCode, ProductName, ProductModel, ProductUnit, Quantity, CumQuantity, SortKey from (select g.GoodsCode, g.GoodsName, g.Model, g.BaseUnit, e.Level, pg.GoodsCode as ParentCode, pg.GoodsName as ParentName, tg.GoodsCode as ProductCode, tg.GoodsName as ProductName, tg.Model as ProductModel, tg.BaseUnit as ProductUnit, e.Quantity, e.CumQuantity, array_to_string(e.Path, ''/'') as SortKey from (select distinct GoodsNo from JBGoodsCombine) p cross join lateral BomExplode(p.GoodsNo) e join JBGoods g on g.GoodsNo = e.ComponentNo left join JBGoods pg on pg.GoodsNo = e.ParentNo left join JBGoods tg on tg.GoodsNo = p.GoodsNo) a where %s',
     true),
    ('SQLQryMaterialAny', '物料需求分析', 'Report',
     'select OrderNo, OrderDate, ProductCode, ProductName, FinishDate, GoodsNo, GoodsCode, GoodsName, Model, BaseUnit, MaterialQty, StQty, DiffQty from (select p.OrderNo, p.OrderDate, pg.GoodsCode as ProductCode, pg.GoodsName as ProductName, m.FinishDate, m.GoodsNo, g.GoodsCode, g.GoodsName, g.Model, g.BaseUnit, m.Quantity as MaterialQty, coalesce(s.StQty, 0) as StQty, coalesce(s.StQty, 0) - m.Quantity as DiffQty from P_MrpPlanORder() m join SCMPlan p on p.OrderNo = m.PlanOrderNo left join JBGoods pg on pg.GoodsNo = p.GoodsNo left join JBGoods g on g.GoodsNo = m.GoodsNo left join (select GoodsNo, sum(Quantity) as StQty from CKCurrStore group by GoodsNo) s on s.GoodsNo = m.GoodsNo) a where %s',
     true);
GO

insert into XTSqlField (DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag,
                        ClientWidth, ClientVisibleFlag, CClientName) values
    ('SQLQryCSCBOM', 1, 'GoodsCode', '半成品编号', 120, true, true, false, true, 120, true, '半成品编号'),
    ('SQLQryCSCBOM', 2, 'GoodsName', '半成品名称', 160, true, true, false, false, 160, true, '半成品名称'),
    ('SQLQryCSCBOM', 3, 'Model', '规格', 90, true, true, false, false, 90, true, '规格'),
    ('SQLQryCSCBOM', 4, 'BaseUnit', '单位', 70, true, true, false, false, 70, true, '单位'),
    ('SQLQryCSCBOM', 5, 'Level', '层次', 60, true, true, false, false, 60, true, '层次'),
    ('SQLQryCSCBOM', 6, 'ParentCode', '上级编号', 120, true, true, false, false, 120, true, '上级编号'),
    ('SQLQryCSCBOM', 7, 'ParentName', '上级名称', 160, true, true, false, false, 160, true, '上级名称'),
    ('SQLQryCSCBOM', 8, 'Quantity', '组成数', 90, true, true, false, false, 90, true, '组成数'),
    ('SQLQryCSCBOM', 9, 'ProductCode', '成品编号', 120, true, true, false, false, 120, true, '成品编号'),
    ('SQLQryCSCBOM', 10, 'ProductName', '成品名称', 160, true, true, false, false, 160, true, '成品名称'),
    ('SQLQryCSCBOM', 11, 'ProductModel', '成品规格', 90, true, true, false, false, 90, true, '成品规格'),
    ('SQLQryCSCBOM', 12, 'ProductUnit', '成品单位', 90, true, true, false, false, 90, true, '成品单位'),
    ('SQLQryCSCBOM', 13, 'CumQuantity', '单位成品用量', 120, true, true, false, false, 120, true, '单位成品用量'),
    ('SQLQryMaterialAny', 1, 'OrderNo', '单据编号', 154, true, true, false, true, 154, true, '单据编号'),
    ('SQLQryMaterialAny', 2, 'OrderDate', '开单日期', 140, true, true, false, false, 140, true, '开单日期'),
    ('SQLQryMaterialAny', 3, 'ProductCode', '成品编号', 120, true, true, false, false, 120, true, '成品编号'),
    ('SQLQryMaterialAny', 4, 'ProductName', '成品名称', 160, true, true, false, false, 160, true, '成品名称'),
    ('SQLQryMaterialAny', 5, 'FinishDate', '完工日期', 110, true, true, false, false, 110, true, '完工日期'),
    ('SQLQryMaterialAny', 6, 'GoodsCode', '物料编号', 120, true, true, false, false, 120, true, '物料编号'),
    ('SQLQryMaterialAny', 7, 'GoodsName', '物料名称', 160, true, true, false, false, 160, true, '物料名称'),
    ('SQLQryMaterialAny', 8, 'Model', '规格', 90, true, true, false, false, 90, true, '规格'),
    ('SQLQryMaterialAny', 9, 'BaseUnit', '单位', 70, true, true, false, false, 70, true, '单位'),
    ('SQLQryMaterialAny', 10, 'MaterialQty', '需求数量', 100, true, true, false, false, 100, true, '需求数量'),
    ('SQLQryMaterialAny', 11, 'StQty', '库存数量', 100, true, true, false, false, 100, true, '库存数量'),
    ('SQLQryMaterialAny', 12, 'DiffQty', '差异数量', 100, true, true, false, false, 100, true, '差异数量');
GO

insert into XTFCondition (ModuleNo, FieldsName, CFieldName, DataType, TypeValue, DemandFlag) values
    ('frmSCCBOM', 'GoodsCode', '半成品编号', 1, 1, 0),
    ('frmSCCBOM', 'GoodsName', '半成品名称', 1, 1, 0),
    ('frmQryMaterialAny', 'OrderDate', '开单日期', 3, 2, 0),
    ('frmQryMaterialAny', 'OrderNo', '单据编号', 1, 1, 0),
    ('frmQryMaterialAny', 'GoodsCode', '物料编号', 1, 1, 0);
GO
