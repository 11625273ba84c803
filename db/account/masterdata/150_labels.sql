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

-- Their grid columns; the bill number is the key.
insert into XTSqlField (DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag,
                        ClientWidth, ClientVisibleFlag, CClientName) values
    ('SQLCKXSCheckeDetailCS', 1, 'OrderNo', 'Bill No.', 0, true, false, false, true, 0, false, 'Bill No.'),
    ('SQLCKXSCheckeDetailCS', 2, 'SerialNo', 'Line', 60, true, true, false, false, 60, true, 'Line'),
    ('SQLCKXSCheckeDetailCS', 3, 'GoodsCode', 'Goods Code', 126, true, true, false, false, 126, true, 'Goods Code'),
    ('SQLCKXSCheckeDetailCS', 4, 'GoodsName', 'Goods Name', 210, true, true, false, false, 210, true, 'Goods Name'),
    ('SQLCKXSCheckeDetailCS', 5, 'Unit', 'Unit', 70, true, true, false, false, 70, true, 'Unit'),
    ('SQLCKXSCheckeDetailCS', 6, 'ColorName', 'Colour', 80, true, true, false, false, 80, true, 'Colour'),
    ('SQLCKXSCheckeDetailCS', 7, 'SizeName', 'Size', 80, true, true, false, false, 80, true, 'Size'),
    ('SQLCKXSCheckeDetailCS', 8, 'Quantity', 'Quantity', 102, true, true, false, false, 102, true, 'Quantity'),
    ('SQLCKMoveDetailCS', 1, 'OrderNo', 'Bill No.', 0, true, false, false, true, 0, false, 'Bill No.'),
    ('SQLCKMoveDetailCS', 2, 'SerialNo', 'Line', 60, true, true, false, false, 60, true, 'Line'),
    ('SQLCKMoveDetailCS', 3, 'GoodsCode', 'Goods Code', 126, true, true, false, false, 126, true, 'Goods Code'),
    ('SQLCKMoveDetailCS', 4, 'GoodsName', 'Goods Name', 210, true, true, false, false, 210, true, 'Goods Name'),
    ('SQLCKMoveDetailCS', 5, 'Unit', 'Unit', 70, true, true, false, false, 70, true, 'Unit'),
    ('SQLCKMoveDetailCS', 6, 'ColorName', 'Colour', 80, true, true, false, false, 80, true, 'Colour'),
    ('SQLCKMoveDetailCS', 7, 'SizeName', 'Size', 80, true, true, false, false, 80, true, 'Size'),
    ('SQLCKMoveDetailCS', 8, 'Quantity', 'Quantity', 102, true, true, false, false, 102, true, 'Quantity'),
    ('SQLCKCheckeDetailCS', 1, 'OrderNo', 'Bill No.', 0, true, false, false, true, 0, false, 'Bill No.'),
    ('SQLCKCheckeDetailCS', 2, 'SerialNo', 'Line', 60, true, true, false, false, 60, true, 'Line'),
    ('SQLCKCheckeDetailCS', 3, 'GoodsCode', 'Goods Code', 126, true, true, false, false, 126, true, 'Goods Code'),
    ('SQLCKCheckeDetailCS', 4, 'GoodsName', 'Goods Name', 210, true, true, false, false, 210, true, 'Goods Name'),
    ('SQLCKCheckeDetailCS', 5, 'Unit', 'Unit', 70, true, true, false, false, 70, true, 'Unit'),
    ('SQLCKCheckeDetailCS', 6, 'ColorName', 'Colour', 80, true, true, false, false, 80, true, 'Colour'),
    ('SQLCKCheckeDetailCS', 7, 'SizeName', 'Size', 80, true, true, false, false, 80, true, 'Size'),
    ('SQLCKCheckeDetailCS', 8, 'Quantity', 'Quantity', 102, true, true, false, false, 102, true, 'Quantity');
GO
