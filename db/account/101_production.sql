-- Production: the master production plan's dictionary keys (document header,
-- the plan list) and the window as a guarded module. The header text aliases
-- the header table a and selects every stored column; the list text wraps
-- its join so the list dialog's conditions name one column each.

insert into XTSqlData (DataNo, Name, DataType, DataSql, ClientUseFlag) values
    ('SQLSCMPlan', 'Master production plan', 'Bill',
     'select a.*, g.GoodsCode, g.GoodsName, g.BaseUnit, g.Model from SCMPlan a left join JBGoods g on g.GoodsNo = a.GoodsNo where %s',
     false),
    ('SQLSelectSCMPlan', 'Master production plan list', 'Bill',
     'select * from (select a.OrderNo, a.OrderDate, a.Operator, a.CheckFlag, a.CheckMan, a.CheckDate, a.Memo, a.GoodsNo, g.GoodsCode, g.GoodsName, g.BaseUnit, a.Quantity, coalesce(a.ManuQuantity, 0) as ManuQuantity, a.Quantity - coalesce(a.ManuQuantity, 0) as OpenQuantity, a.FinishDate, a.SaleORder, coalesce(a.StopFlag, 0) as StopFlag, a.CKPrice from SCMPlan a left join JBGoods g on g.GoodsNo = a.GoodsNo) l where %s order by OrderNo',
     false);
GO

insert into XTSqlField (DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag,
                        ClientWidth, ClientVisibleFlag, CClientName) values
    ('SQLSCMPlan', 1, 'OrderNo', '单号', 154, true, true, false, true, 154, true, '单号'),
    ('SQLSCMPlan', 2, 'OrderDate', '开单日期', 140, true, true, false, false, 140, true, '开单日期'),
    ('SQLSelectSCMPlan', 1, 'OrderNo', '单号', 154, true, true, false, true, 154, true, '单号'),
    ('SQLSelectSCMPlan', 2, 'OrderDate', '开单日期', 140, true, true, false, false, 140, true, '开单日期'),
    ('SQLSelectSCMPlan', 3, 'GoodsCode', '商品编码', 120, true, true, false, false, 120, true, '商品编码'),
    ('SQLSelectSCMPlan', 4, 'GoodsName', '商品名称', 180, true, true, false, false, 180, true, '商品名称'),
    ('SQLSelectSCMPlan', 5, 'BaseUnit', '单位', 70, true, true, false, false, 70, true, '单位'),
    ('SQLSelectSCMPlan', 6, 'Quantity', '计划数量', 100, true, true, false, false, 100, true, '计划数量'),
    ('SQLSelectSCMPlan', 7, 'ManuQuantity', '已加工数量', 110, true, true, false, false, 110, true, '已加工数量'),
    ('SQLSelectSCMPlan', 8, 'FinishDate', '计划完工日期', 120, true, true, false, false, 120, true, '计划完工日期'),
    ('SQLSelectSCMPlan', 9, 'SaleORder', '销售订单', 154, true, true, false, false, 154, true, '销售订单'),
    ('SQLSelectSCMPlan', 10, 'Operator', '制单人', 100, true, true, false, false, 100, true, '制单人'),
    ('SQLSelectSCMPlan', 11, 'CheckMan', '审核人', 100, true, true, false, false, 100, true, '审核人'),
    ('SQLSelectSCMPlan', 12, 'Memo', '备注', 196, true, true, false, false, 196, true, '备注');
GO

-- The windows as guarded modules.
insert into XTModule (ModuleId, ModuleNo, ModuleName, IsMain) values
    (5122, 'frmSCMPlan', '主生产计划单', 1);
GO
