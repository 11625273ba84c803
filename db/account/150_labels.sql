-- The label window and the handheld print service as guarded modules
-- (window numbers 2150-2159), placed where the main menu places them.
insert into XTModule (ModuleId, ModuleNo, ModuleName, IsMain, GroupNo) values
    (2150, 'frmPrintBarcode', 'Print barcode', 1, 1),
    (2151, 'frmPDAPrint2',    'PDA Print',     1, 9);
GO

-- The colour-and-size lines the handheld print service hands its templates
-- as the second line source. No bill has colour-and-size lines, so each
-- text returns the line columns of its bill with no rows; the condition
-- names the line table as a.
insert into XTSqlData (DataNo, Name, DataType, DataSql, ClientUseFlag) values
    ('SQLCKXSCheckeDetailCS', 'Sales stock bill lines by colour and size', 'Bill',
     'select a.OrderNo, a.SerialNo, a.GoodsNo, g.GoodsCode, g.GoodsName, a.Unit, cast(null as citext) as ColorName, cast(null as citext) as SizeName, a.Quantity from CKXSCheckDetail a left join JBGoods g on g.GoodsNo = a.GoodsNo where 1 = 0 and (%s)',
     false),
    ('SQLCKMoveDetailCS', 'Warehouse transfer bill lines by colour and size', 'Bill',
     'select a.OrderNo, a.SerialNo, a.GoodsNo, g.GoodsCode, g.GoodsName, a.Unit, cast(null as citext) as ColorName, cast(null as citext) as SizeName, a.Quantity from CKMoveDetail a left join JBGoods g on g.GoodsNo = a.GoodsNo where 1 = 0 and (%s)',
     false),
    ('SQLCKCheckeDetailCS', 'Stocktaking bill lines by colour and size', 'Bill',
     'select a.OrderNo, a.SerialNo, a.GoodsNo, g.GoodsCode, g.GoodsName, a.Unit, cast(null as citext) as ColorName, cast(null as citext) as SizeName, a.Quantity from CKCheckDetail a left join JBGoods g on g.GoodsNo = a.GoodsNo where 1 = 0 and (%s)',
     false);
GO
