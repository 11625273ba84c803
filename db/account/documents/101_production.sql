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
     false),
    ('SQLSCManuOrder', 'Manufacturing order', 'Bill',
     'select a.*, dp.DepartmentName, em.EmployeeName, g.GoodsCode, g.GoodsName, g.Model, g.BaseUnit from SCManuOrder a left join JBDepartMent dp on dp.DepartmentNo = a.DepartmentNo left join JBEmployee em on em.EmployeeNo = a.EmployeeNo left join JBGoods g on g.GoodsNo = a.GoodsNo where %s',
     false),
    ('SQLSCManuOrderDetail', 'Manufacturing order lines', 'Bill',
     'select b.*, g.GoodsCode, g.GoodsName, g.BarCode, g.Model, g.BaseUnit from SCManuOrderDetail b left join JBGoods g on g.GoodsNo = b.GoodsNo where %s',
     false),
    ('SQLSelectSCManuOrder', 'Manufacturing order list', 'Bill',
     'select * from (select a.OrderNo, a.OrderDate, a.Operator, a.CheckFlag, a.CheckMan, a.CheckDate, a.Memo, a.DepartmentNo, dp.DepartmentName, a.GoodsNo, g.GoodsCode, g.GoodsName, g.BaseUnit, a.Quantity, coalesce(a.InStoreQty, 0) as InStoreQty, coalesce(a.InAllFlag, 0) as InAllFlag, a.BeginDate, a.EndDate, a.MPlanOrderNo, a.CKPrice, a.CKAmount from SCManuOrder a left join JBDepartMent dp on dp.DepartmentNo = a.DepartmentNo left join JBGoods g on g.GoodsNo = a.GoodsNo) l where %s order by OrderNo',
     false),
    ('SQLSelectSCManuOrderDetail', 'Manufacturing order list lines', 'Bill',
     'select b.OrderNo, b.SerialNo, b.GoodsNo, g.GoodsCode, g.GoodsName, g.BaseUnit, b.Quantity, coalesce(b.TakeQuantity, 0) as TakeQuantity, coalesce(b.UsedQty, 0) as UsedQty, b.CKPrice from SCManuOrderDetail b left join JBGoods g on g.GoodsNo = b.GoodsNo where %s',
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
    ('SQLSelectSCMPlan', 12, 'Memo', '备注', 196, true, true, false, false, 196, true, '备注'),
    ('SQLSCManuOrder', 1, 'OrderNo', '单号', 154, true, true, false, true, 154, true, '单号'),
    ('SQLSCManuOrder', 2, 'OrderDate', '开单日期', 140, true, true, false, false, 140, true, '开单日期'),
    ('SQLSCManuOrderDetail', 1, 'OrderNo', '单号', 0, true, false, false, true, 0, false, '单号'),
    ('SQLSCManuOrderDetail', 2, 'SerialNo', '序号', 0, true, false, false, false, 0, false, '序号'),
    ('SQLSCManuOrderDetail', 3, 'GoodsCode', '商品编码', 120, false, true, false, false, 120, true, '商品编码'),
    ('SQLSCManuOrderDetail', 4, 'GoodsName', '商品名称', 180, false, true, false, false, 180, true, '商品名称'),
    ('SQLSCManuOrderDetail', 5, 'Model', '规格', 90, true, true, false, false, 90, true, '规格'),
    ('SQLSCManuOrderDetail', 6, 'BaseUnit', '单位', 70, true, true, false, false, 70, true, '单位'),
    ('SQLSCManuOrderDetail', 7, 'Quantity', '需求数量', 100, false, true, false, false, 100, true, '需求数量'),
    ('SQLSCManuOrderDetail', 8, 'CKPrice', '成本价', 90, true, true, false, false, 90, true, '成本价'),
    ('SQLSCManuOrderDetail', 9, 'CKAmount', '成本金额', 100, true, true, false, false, 100, true, '成本金额'),
    ('SQLSCManuOrderDetail', 10, 'TakeQuantity', '已领数量', 100, true, true, false, false, 100, true, '已领数量'),
    ('SQLSCManuOrderDetail', 11, 'UsedQty', '已耗用数量', 110, true, true, false, false, 110, true, '已耗用数量'),
    ('SQLSCManuOrderDetail', 12, 'Memo', '备注', 196, false, true, false, false, 196, true, '备注'),
    ('SQLSelectSCManuOrder', 1, 'OrderNo', '单号', 154, true, true, false, true, 154, true, '单号'),
    ('SQLSelectSCManuOrder', 2, 'OrderDate', '开单日期', 140, true, true, false, false, 140, true, '开单日期'),
    ('SQLSelectSCManuOrder', 3, 'DepartmentName', '部门车间', 120, true, true, false, false, 120, true, '部门车间'),
    ('SQLSelectSCManuOrder', 4, 'GoodsCode', '商品编码', 120, true, true, false, false, 120, true, '商品编码'),
    ('SQLSelectSCManuOrder', 5, 'GoodsName', '商品名称', 180, true, true, false, false, 180, true, '商品名称'),
    ('SQLSelectSCManuOrder', 6, 'Quantity', '生产数量', 100, true, true, false, false, 100, true, '生产数量'),
    ('SQLSelectSCManuOrder', 7, 'InStoreQty', '已入库数量', 110, true, true, false, false, 110, true, '已入库数量'),
    ('SQLSelectSCManuOrder', 8, 'EndDate', '完工日期', 110, true, true, false, false, 110, true, '完工日期'),
    ('SQLSelectSCManuOrder', 9, 'MPlanOrderNo', '主生产计划单', 154, true, true, false, false, 154, true, '主生产计划单'),
    ('SQLSelectSCManuOrder', 10, 'CheckMan', '审核人', 100, true, true, false, false, 100, true, '审核人'),
    ('SQLSelectSCManuOrderDetail', 1, 'OrderNo', '单号', 0, true, false, false, true, 0, false, '单号'),
    ('SQLSelectSCManuOrderDetail', 2, 'SerialNo', '序号', 60, true, true, false, false, 60, true, '序号'),
    ('SQLSelectSCManuOrderDetail', 3, 'GoodsCode', '商品编码', 120, true, true, false, false, 120, true, '商品编码'),
    ('SQLSelectSCManuOrderDetail', 4, 'GoodsName', '商品名称', 180, true, true, false, false, 180, true, '商品名称'),
    ('SQLSelectSCManuOrderDetail', 5, 'Quantity', '需求数量', 100, true, true, false, false, 100, true, '需求数量'),
    ('SQLSelectSCManuOrderDetail', 6, 'TakeQuantity', '已领数量', 100, true, true, false, false, 100, true, '已领数量'),
    ('SQLSelectSCManuOrderDetail', 7, 'UsedQty', '已耗用数量', 110, true, true, false, false, 110, true, '已耗用数量');
GO

-- The windows as guarded modules.
insert into XTModule (ModuleId, ModuleNo, ModuleName, IsMain) values
    (5122, 'frmSCMPlan',     '主生产计划单', 1),
    (5123, 'frmSCManuOrder', '加工单',       1);
GO
