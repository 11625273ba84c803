-- The in-and-out list reads the recorded movements (CKStockMoves) in the
-- window's page order (date, number, line, type) from their date index,
-- with the parameters in a plain subquery, and looks up only the page's
-- goods and warehouses. The filters on goods type, brand, department and
-- employee test the key against the keys of that name (a subquery hashed
-- once); an empty filter folds away when the statement is planned for its
-- values. The goods are found by their case-folded key (JBGoods_FoldedNo):
-- the same match as the citext key's, but an index probe then compares
-- plain bytes instead of folding the case of both sides at every step.
-- That index is unique (the citext key is unique in any letter case) and
-- both lookups are outer joins, so the count of a list without a goods or
-- warehouse filter, which uses neither, drops them and counts the
-- movements alone. A movement counts as in or out by its quantity; one that
-- moved value only (a cost adjustment, the moving cost price revaluing
-- another warehouse's stock) by its amount. The count and sums follow on
-- the window's own connection.
create unique index JBGoods_FoldedNo on JBGoods ((lower(GoodsNo::text) collate "C"));
GO

update XTSqlData set DataSql =
     'select m.OrderNo as OrderNO, m.OrderDate, m.Type, t.StoreName, g.GoodsCode, g.GoodsName, g.BaseUnit as Unit, m.SerialNo, case when m.Qty > 0 or (m.Qty = 0 and m.Amt > 0) then m.Qty else 0 end as InQuantity, case when m.Qty > 0 or (m.Qty = 0 and m.Amt > 0) then m.Amt else 0 end as InAmount, case when m.Qty < 0 or (m.Qty = 0 and m.Amt < 0) then -m.Qty else 0 end as OutQuantity, case when m.Qty < 0 or (m.Qty = 0 and m.Amt < 0) then -m.Amt else 0 end as OutAmount from (select cast(:BeginDate as timestamp) as b, cast(:EndDate as timestamp) + interval ''1 day'' as e, coalesce(trim(cast(:GoodsTypeCode as text)), '''') as typecode, coalesce(trim(cast(:GoodsTypeName as text)), '''') as typename, coalesce(trim(cast(:GoodsCode as text)), '''') as code, coalesce(trim(cast(:GoodsName as text)), '''') as name, coalesce(trim(cast(:DepartmentName as text)), '''') as department, coalesce(trim(cast(:EmployeeName as text)), '''') as employee, coalesce(trim(cast(:BrandNAme as text)), '''') as brand, coalesce(trim(cast(:StoreName as text)), '''') as store) p cross join CKStockMoves m left join JBGoods g on (lower(g.GoodsNo::text) collate "C") = (lower(m.GoodsNo::text) collate "C") left join JBStore t on t.StoreNo = m.StoreNo where m.OrderDate >= p.b and m.OrderDate < p.e and (p.typecode = '''' or g.GoodsTypeNo in (select y.GoodsTypeNo from JBGoodsType y where left(y.AutoCode, length(p.typecode)) = p.typecode)) and (p.typename = '''' or g.GoodsTypeNo in (select y.GoodsTypeNo from JBGoodsType y where y.GoodsTypeName = p.typename)) and (p.code = '''' or g.GoodsCode = p.code) and (p.name = '''' or g.GoodsName = p.name) and (p.brand = '''' or g.BrandNo in (select r.BrandNo from JBBrand r where r.BrandName = p.brand)) and (p.store = '''' or t.StoreName = p.store) and (p.department = '''' or m.DepartmentNo in (select dp.DepartmentNo from JBDepartMent dp where dp.DepartmentName = p.department)) and (p.employee = '''' or m.EmployeeNo in (select em.EmployeeNo from JBEmployee em where em.EmployeeName = p.employee))'
 where DataNo = 'SQLQryCKDetail';
GO
