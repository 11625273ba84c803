-- The assembly, teardown and loss bills: the loss posting function, their
-- dictionary keys (document header and lines, list dialog and its lines) and
-- the windows as guarded modules. Texts follow 064_stockbills.sql: headers
-- alias the header table a and select every stored column; list texts wrap
-- their join so the list dialog's conditions name one column each.

-- The stored lines of loss bill pOrderNo add their quantities to (pblnAdd 1)
-- or take them off (0) LoseQty of warehouse pStoreNo, one statement for the
-- whole bill: goods summed over their lines, rows written in GoodsNo order
-- (the order every posting locks them in), a missing CKCurrStore row
-- created with Quantity 0 at the goods' cost price. A reversal copy's
-- negated quantities added take the loss off.
create function p_updatecklose(pStoreNo citext, pOrderNo citext, pblnAdd smallint)
returns void
language plpgsql
as $$
begin
    if pblnAdd is null or pblnAdd not in (0, 1) then
        raise exception 'blnAdd must be 1 (add) or 0 (take off), not %', pblnAdd using errcode = '22023';
    end if;
    if pStoreNo is null then
        raise exception 'a loss needs a warehouse' using errcode = '22023';
    end if;
    insert into CKCurrStore as c (StoreNo, GoodsNo, Quantity, CostPrice, Amount, LoseQty)
    select pStoreNo, l.GoodsNo, 0, coalesce(g.CostPrice, 0), 0,
           case pblnAdd when 1 then l.Qty else -l.Qty end
      from (select d.GoodsNo, sum(coalesce(d.Quantity, 0)) as Qty
              from CKLoseDetail d
             where d.OrderNo = pOrderNo and d.GoodsNo is not null
             group by d.GoodsNo) l
      join JBGoods g on g.GoodsNo = l.GoodsNo
     order by l.GoodsNo
    on conflict on constraint CKCurrStore_pkey do update
       set LoseQty = coalesce(c.LoseQty, 0) + excluded.LoseQty;
end;
$$;
GO

insert into XTSqlData (DataNo, Name, DataType, DataSql, ClientUseFlag) values
    ('SQLCKCombine', 'Assembly bill', 'Bill',
     'select a.*, g.GoodsCode, g.GoodsName, g.BaseUnit, g.Model, st.StoreName, dp.DepartmentName, em.EmployeeName from CKCombine a left join JBGoods g on g.GoodsNo = a.GoodsNo left join JBStore st on st.StoreNo = a.StoreNo left join JBDepartMent dp on dp.DepartmentNo = a.DepartmentNo left join JBEmployee em on em.EmployeeNo = a.EmployeeNo where %s',
     false),
    ('SQLCKCombineDetail', 'Assembly bill lines', 'Bill',
     'select b.*, g.GoodsCode, g.GoodsName, g.BarCode, g.Model, g.BaseUnit from CKCombineDetail b left join JBGoods g on g.GoodsNo = b.GoodsNo where %s',
     false),
    ('SQLSelectCKCombine', 'Assembly bill list', 'Bill',
     'select * from (select a.OrderNo, a.OrderDate, a.Operator, a.CheckFlag, a.CheckMan, a.Memo, a.RedFlag, a.HasRed, a.Quantity, a.CKAmount, g.GoodsName, st.StoreName from CKCombine a left join JBGoods g on g.GoodsNo = a.GoodsNo left join JBStore st on st.StoreNo = a.StoreNo) l where %s order by OrderNo',
     false),
    ('SQLSelectCKCombineDetail', 'Assembly bill list lines', 'Bill',
     'select b.*, g.GoodsCode, g.GoodsName, g.Model from CKCombineDetail b left join JBGoods g on g.GoodsNo = b.GoodsNo where %s',
     false),
    ('SQLCKDepart', 'Teardown bill', 'Bill',
     'select a.*, g.GoodsCode, g.GoodsName, g.BaseUnit, g.Model, st.StoreName, dp.DepartmentName, em.EmployeeName from CKDepart a left join JBGoods g on g.GoodsNo = a.GoodsNo left join JBStore st on st.StoreNo = a.StoreNo left join JBDepartMent dp on dp.DepartmentNo = a.DepartmentNo left join JBEmployee em on em.EmployeeNo = a.EmployeeNo where %s',
     false),
    ('SQLCKDepartDetail', 'Teardown bill lines', 'Bill',
     'select b.*, g.GoodsCode, g.GoodsName, g.BarCode, g.Model, g.BaseUnit from CKDepartDetail b left join JBGoods g on g.GoodsNo = b.GoodsNo where %s',
     false),
    ('SelectSQLCKDepart', 'Teardown bill list', 'Bill',
     'select * from (select a.OrderNo, a.OrderDate, a.Operator, a.CheckFlag, a.CheckMan, a.Memo, a.RedFlag, a.HasRed, a.Quantity, a.CKAmount, g.GoodsName, st.StoreName from CKDepart a left join JBGoods g on g.GoodsNo = a.GoodsNo left join JBStore st on st.StoreNo = a.StoreNo) l where %s order by OrderNo',
     false),
    ('SelectSQLCKDepartDetail', 'Teardown bill list lines', 'Bill',
     'select b.*, g.GoodsCode, g.GoodsName, g.Model from CKDepartDetail b left join JBGoods g on g.GoodsNo = b.GoodsNo where %s',
     false),
    ('SQLCKLose', 'Loss bill', 'Bill',
     'select a.*, st.StoreName, dp.DepartmentName, em.EmployeeName from CKLose a left join JBStore st on st.StoreNo = a.StoreNo left join JBDepartMent dp on dp.DepartmentNo = a.DepartmentNo left join JBEmployee em on em.EmployeeNo = a.EmployeeNo where %s',
     false),
    ('SQLCKLoseDetail', 'Loss bill lines', 'Bill',
     'select b.*, g.GoodsCode, g.GoodsName, g.BarCode, g.Model, g.BaseUnit from CKLoseDetail b left join JBGoods g on g.GoodsNo = b.GoodsNo where %s',
     false),
    ('SelectSQLCKLose', 'Loss bill list', 'Bill',
     'select * from (select a.OrderNo, a.OrderDate, a.Operator, a.CheckFlag, a.CheckMan, a.Memo, a.RedFlag, a.HasRed, a.CKAmount, st.StoreName from CKLose a left join JBStore st on st.StoreNo = a.StoreNo) l where %s order by OrderNo',
     false),
    ('SelectSQLCKLoseDetail', 'Loss bill list lines', 'Bill',
     'select b.*, g.GoodsCode, g.GoodsName, g.Model from CKLoseDetail b left join JBGoods g on g.GoodsNo = b.GoodsNo where %s',
     false);
GO

insert into XTSqlField (DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag,
                        ClientWidth, ClientVisibleFlag, CClientName) values
    ('SQLCKCombine', 1, 'OrderNo', 'Bill No.', 154, true, true, false, true, 154, true, 'Bill No.'),
    ('SQLCKCombine', 2, 'OrderDate', 'Bill Date', 140, true, true, false, false, 140, true, 'Bill Date'),
    ('SQLCKCombineDetail', 1, 'OrderNo', 'Bill No.', 0, true, false, false, true, 0, false, 'Bill No.'),
    ('SQLCKCombineDetail', 2, 'SerialNo', 'Line', 0, true, false, false, false, 0, false, 'Line'),
    ('SQLCKCombineDetail', 3, 'GoodsNo', 'Goods key', 0, true, false, false, false, 0, false, 'Goods key'),
    ('SQLCKCombineDetail', 4, 'GoodsCode', 'Goods Code', 126, false, true, false, false, 126, true, 'Goods Code'),
    ('SQLCKCombineDetail', 5, 'GoodsName', 'Goods Name', 210, false, true, false, false, 210, true, 'Goods Name'),
    ('SQLCKCombineDetail', 6, 'Model', 'Model', 112, true, true, false, false, 112, true, 'Model'),
    ('SQLCKCombineDetail', 7, 'BaseUnit', 'Base unit', 98, true, true, false, false, 98, true, 'Base unit'),
    ('SQLCKCombineDetail', 8, 'Quantity', 'Quantity', 102, false, true, false, false, 102, true, 'Quantity'),
    ('SQLCKCombineDetail', 9, 'CKPrice', 'Cost price', 120, false, true, false, false, 120, true, 'Cost price'),
    ('SQLCKCombineDetail', 10, 'CKAmount', 'Cost amount', 129, false, true, false, false, 129, true, 'Cost amount'),
    ('SQLCKCombineDetail', 11, 'Memo', 'Memo', 168, false, true, false, false, 168, true, 'Memo'),
    ('SQLSelectCKCombine', 1, 'OrderNo', 'Bill No.', 154, true, true, false, true, 154, true, 'Bill No.'),
    ('SQLSelectCKCombine', 2, 'OrderDate', 'Bill Date', 140, true, true, false, false, 140, true, 'Bill Date'),
    ('SQLSelectCKCombine', 3, 'StoreName', 'Warehouse', 140, true, true, false, false, 140, true, 'Warehouse'),
    ('SQLSelectCKCombine', 4, 'GoodsName', 'Assembling goods', 168, true, true, false, false, 168, true, 'Assembling goods'),
    ('SQLSelectCKCombine', 5, 'Quantity', 'Quantity', 102, true, true, false, false, 102, true, 'Quantity'),
    ('SQLSelectCKCombine', 6, 'CKAmount', 'Cost amount', 140, true, true, false, false, 140, true, 'Cost amount'),
    ('SQLSelectCKCombine', 7, 'Operator', 'Operator', 112, true, true, false, false, 112, true, 'Operator'),
    ('SQLSelectCKCombine', 8, 'CheckMan', 'Auditor', 112, true, true, false, false, 112, true, 'Auditor'),
    ('SQLSelectCKCombine', 9, 'Memo', 'Memo', 196, true, true, false, false, 196, true, 'Memo'),
    ('SQLSelectCKCombineDetail', 1, 'OrderNo', 'Bill No.', 0, true, false, false, true, 0, false, 'Bill No.'),
    ('SQLSelectCKCombineDetail', 2, 'SerialNo', 'Line', 66, true, true, false, false, 66, true, 'Line'),
    ('SQLSelectCKCombineDetail', 3, 'GoodsCode', 'Goods Code', 126, true, true, false, false, 126, true, 'Goods Code'),
    ('SQLSelectCKCombineDetail', 4, 'GoodsName', 'Goods Name', 210, true, true, false, false, 210, true, 'Goods Name'),
    ('SQLSelectCKCombineDetail', 5, 'Quantity', 'Quantity', 102, true, true, false, false, 102, true, 'Quantity'),
    ('SQLSelectCKCombineDetail', 6, 'CKPrice', 'Cost price', 120, true, true, false, false, 120, true, 'Cost price'),
    ('SQLSelectCKCombineDetail', 7, 'CKAmount', 'Cost amount', 129, true, true, false, false, 129, true, 'Cost amount'),
    ('SQLCKDepart', 1, 'OrderNo', 'Bill No.', 154, true, true, false, true, 154, true, 'Bill No.'),
    ('SQLCKDepart', 2, 'OrderDate', 'Bill Date', 140, true, true, false, false, 140, true, 'Bill Date'),
    ('SQLCKDepartDetail', 1, 'OrderNo', 'Bill No.', 0, true, false, false, true, 0, false, 'Bill No.'),
    ('SQLCKDepartDetail', 2, 'SerialNo', 'Line', 0, true, false, false, false, 0, false, 'Line'),
    ('SQLCKDepartDetail', 3, 'GoodsNo', 'Goods key', 0, true, false, false, false, 0, false, 'Goods key'),
    ('SQLCKDepartDetail', 4, 'GoodsCode', 'Goods Code', 126, false, true, false, false, 126, true, 'Goods Code'),
    ('SQLCKDepartDetail', 5, 'GoodsName', 'Goods Name', 210, false, true, false, false, 210, true, 'Goods Name'),
    ('SQLCKDepartDetail', 6, 'Model', 'Model', 112, true, true, false, false, 112, true, 'Model'),
    ('SQLCKDepartDetail', 7, 'BaseUnit', 'Base unit', 98, true, true, false, false, 98, true, 'Base unit'),
    ('SQLCKDepartDetail', 8, 'Quantity', 'Quantity', 102, false, true, false, false, 102, true, 'Quantity'),
    ('SQLCKDepartDetail', 9, 'CKPrice', 'Cost price', 120, false, true, false, false, 120, true, 'Cost price'),
    ('SQLCKDepartDetail', 10, 'CKAmount', 'Cost amount', 129, false, true, false, false, 129, true, 'Cost amount'),
    ('SQLCKDepartDetail', 11, 'Memo', 'Memo', 168, false, true, false, false, 168, true, 'Memo'),
    ('SelectSQLCKDepart', 1, 'OrderNo', 'Bill No.', 154, true, true, false, true, 154, true, 'Bill No.'),
    ('SelectSQLCKDepart', 2, 'OrderDate', 'Bill Date', 140, true, true, false, false, 140, true, 'Bill Date'),
    ('SelectSQLCKDepart', 3, 'StoreName', 'Warehouse', 140, true, true, false, false, 140, true, 'Warehouse'),
    ('SelectSQLCKDepart', 4, 'GoodsName', 'Teardown Goods', 168, true, true, false, false, 168, true, 'Teardown Goods'),
    ('SelectSQLCKDepart', 5, 'Quantity', 'Quantity', 102, true, true, false, false, 102, true, 'Quantity'),
    ('SelectSQLCKDepart', 6, 'CKAmount', 'Cost amount', 140, true, true, false, false, 140, true, 'Cost amount'),
    ('SelectSQLCKDepart', 7, 'Operator', 'Operator', 112, true, true, false, false, 112, true, 'Operator'),
    ('SelectSQLCKDepart', 8, 'CheckMan', 'Auditor', 112, true, true, false, false, 112, true, 'Auditor'),
    ('SelectSQLCKDepart', 9, 'Memo', 'Memo', 196, true, true, false, false, 196, true, 'Memo'),
    ('SelectSQLCKDepartDetail', 1, 'OrderNo', 'Bill No.', 0, true, false, false, true, 0, false, 'Bill No.'),
    ('SelectSQLCKDepartDetail', 2, 'SerialNo', 'Line', 66, true, true, false, false, 66, true, 'Line'),
    ('SelectSQLCKDepartDetail', 3, 'GoodsCode', 'Goods Code', 126, true, true, false, false, 126, true, 'Goods Code'),
    ('SelectSQLCKDepartDetail', 4, 'GoodsName', 'Goods Name', 210, true, true, false, false, 210, true, 'Goods Name'),
    ('SelectSQLCKDepartDetail', 5, 'Quantity', 'Quantity', 102, true, true, false, false, 102, true, 'Quantity'),
    ('SelectSQLCKDepartDetail', 6, 'CKPrice', 'Cost price', 120, true, true, false, false, 120, true, 'Cost price'),
    ('SelectSQLCKDepartDetail', 7, 'CKAmount', 'Cost amount', 129, true, true, false, false, 129, true, 'Cost amount'),
    ('SQLCKLose', 1, 'OrderNo', 'Bill No.', 154, true, true, false, true, 154, true, 'Bill No.'),
    ('SQLCKLose', 2, 'OrderDate', 'Bill Date', 140, true, true, false, false, 140, true, 'Bill Date'),
    ('SQLCKLoseDetail', 1, 'OrderNo', 'Bill No.', 0, true, false, false, true, 0, false, 'Bill No.'),
    ('SQLCKLoseDetail', 2, 'SerialNo', 'Line', 0, true, false, false, false, 0, false, 'Line'),
    ('SQLCKLoseDetail', 3, 'GoodsNo', 'Goods key', 0, true, false, false, false, 0, false, 'Goods key'),
    ('SQLCKLoseDetail', 4, 'GoodsCode', 'Goods Code', 126, false, true, false, false, 126, true, 'Goods Code'),
    ('SQLCKLoseDetail', 5, 'GoodsName', 'Goods Name', 210, false, true, false, false, 210, true, 'Goods Name'),
    ('SQLCKLoseDetail', 6, 'Model', 'Model', 112, true, true, false, false, 112, true, 'Model'),
    ('SQLCKLoseDetail', 7, 'BaseUnit', 'Base unit', 98, true, true, false, false, 98, true, 'Base unit'),
    ('SQLCKLoseDetail', 8, 'Quantity', 'Quantity', 102, false, true, false, false, 102, true, 'Quantity'),
    ('SQLCKLoseDetail', 9, 'CKPrice', 'Cost price', 120, false, true, false, false, 120, true, 'Cost price'),
    ('SQLCKLoseDetail', 10, 'CKAmount', 'Cost amount', 129, false, true, false, false, 129, true, 'Cost amount'),
    ('SQLCKLoseDetail', 11, 'Memo', 'Memo', 168, false, true, false, false, 168, true, 'Memo'),
    ('SelectSQLCKLose', 1, 'OrderNo', 'Bill No.', 154, true, true, false, true, 154, true, 'Bill No.'),
    ('SelectSQLCKLose', 2, 'OrderDate', 'Bill Date', 140, true, true, false, false, 140, true, 'Bill Date'),
    ('SelectSQLCKLose', 3, 'StoreName', 'Warehouse', 140, true, true, false, false, 140, true, 'Warehouse'),
    ('SelectSQLCKLose', 4, 'CKAmount', 'Cost amount', 140, true, true, false, false, 140, true, 'Cost amount'),
    ('SelectSQLCKLose', 5, 'Operator', 'Operator', 112, true, true, false, false, 112, true, 'Operator'),
    ('SelectSQLCKLose', 6, 'CheckMan', 'Auditor', 112, true, true, false, false, 112, true, 'Auditor'),
    ('SelectSQLCKLose', 7, 'Memo', 'Memo', 196, true, true, false, false, 196, true, 'Memo'),
    ('SelectSQLCKLoseDetail', 1, 'OrderNo', 'Bill No.', 0, true, false, false, true, 0, false, 'Bill No.'),
    ('SelectSQLCKLoseDetail', 2, 'SerialNo', 'Line', 66, true, true, false, false, 66, true, 'Line'),
    ('SelectSQLCKLoseDetail', 3, 'GoodsCode', 'Goods Code', 126, true, true, false, false, 126, true, 'Goods Code'),
    ('SelectSQLCKLoseDetail', 4, 'GoodsName', 'Goods Name', 210, true, true, false, false, 210, true, 'Goods Name'),
    ('SelectSQLCKLoseDetail', 5, 'Quantity', 'Quantity', 102, true, true, false, false, 102, true, 'Quantity'),
    ('SelectSQLCKLoseDetail', 6, 'CKPrice', 'Cost price', 120, true, true, false, false, 120, true, 'Cost price'),
    ('SelectSQLCKLoseDetail', 7, 'CKAmount', 'Cost amount', 129, true, true, false, false, 129, true, 'Cost amount');
GO

-- The assembly, teardown and loss windows as guarded modules.
insert into XTModule (ModuleId, ModuleNo, ModuleName, IsMain) values
    (5104, 'frmCKCombine', 'Assembling Bill', 1),
    (5114, 'frmCKDepart',  'Teardown Bill',   1),
    (5105, 'frmCKLose',    'Abandon Bill',    1);
GO
