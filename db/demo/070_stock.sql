-- The opening stock of both warehouses as audited beginning-stock bills,
-- posted the way auditing one posts it, so every stock figure of the demo
-- set comes from audited bills and the warehouse in-and-out summaries agree
-- with the current stock. The main warehouse holds the trade goods (the
-- crackers are what the demo assembly bill consumes besides the green tea);
-- the shop's warehouse holds what the till sells: the green tea and orange
-- juice of the README's walk-through, crackers, wafers and weighed apples.
-- The kinds of other in and out come with 043_finance.sql.
insert into CKInitStore (OrderNo, OrderDate, Operator, DepartmentNo, EmployeeNo, Memo, StoreNo, CKAmount,
                         CheckFlag, CheckMan, CheckDate, RedFlag, HasRed) values
    ('QC111120260101001', timestamp '2026-01-01 09:00:00', 'Administrator', '11110001', '1111000003',
     'Opening stock', '1111000001', 790.0, 1, 'Administrator', timestamp '2026-01-01 09:30:00', 0, 0),
    ('QC111120260101002', timestamp '2026-01-01 10:00:00', 'Administrator', '11110003', '1111000004',
     'Shop opening stock', '1111000002', 702.0, 1, 'Administrator', timestamp '2026-01-01 10:30:00', 0, 0);
GO
insert into CKInitStoreDetail (OrderNo, SerialNo, GoodsNo, Quantity, UnitQuantity, Unit, MixUnit, UnitRate,
                               CKPrice, CKAmount) values
    ('QC111120260101001', 1, '1111000001', 240, 240, 'bottle', '240bottle', 1, 1.8, 432.0),
    ('QC111120260101001', 2, '1111000002', 60, 60, 'bottle', '60bottle', 1, 4.5, 270.0),
    ('QC111120260101001', 3, '1111000003', 40, 40, 'bag', '40bag', 1, 2.2, 88.0),
    ('QC111120260101002', 1, '1111000001', 120, 120, 'bottle', '120bottle', 1, 1.8, 216.0),
    ('QC111120260101002', 2, '1111000002', 48, 48, 'bottle', '48bottle', 1, 4.5, 216.0),
    ('QC111120260101002', 3, '1111000003', 30, 30, 'bag', '30bag', 1, 2.2, 66.0),
    ('QC111120260101002', 4, '1111000004', 24, 24, 'pack', '24pack', 1, 6.0, 144.0),
    ('QC111120260101002', 5, '1111000006', 50, 50, 'kg', '50kg', 1, 1.2, 60.0);
GO
select * from p_postlinesstock('CKInitStore', 'QC111120260101001', 0::smallint, 0::smallint, true, 'CKPrice',
                               'StoreNo');
GO
select * from p_postlinesstock('CKInitStore', 'QC111120260101002', 0::smallint, 0::smallint, true, 'CKPrice',
                               'StoreNo');
GO
