-- The opening stock of the main warehouse as an audited beginning stock bill
-- (the stock rows of 040_goods.sql and the crackers' row below hold its
-- effect; the crackers are what the demo assembly bill consumes besides the
-- green tea). The kinds of other in and out come with 043_finance.sql.
insert into CKInitStore (OrderNo, OrderDate, Operator, DepartmentNo, EmployeeNo, Memo, StoreNo, CKAmount,
                         CheckFlag, CheckMan, CheckDate, RedFlag, HasRed) values
    ('QC111120260101001', timestamp '2026-01-01 09:00:00', 'Administrator', '11110001', '1111000003',
     'Opening stock', '1111000001', 790.0, 1, 'Administrator', timestamp '2026-01-01 09:30:00', 0, 0);
GO
insert into CKInitStoreDetail (OrderNo, SerialNo, GoodsNo, Quantity, UnitQuantity, Unit, MixUnit, UnitRate,
                               CKPrice, CKAmount) values
    ('QC111120260101001', 1, '1111000001', 240, 240, 'bottle', '240bottle', 1, 1.8, 432.0),
    ('QC111120260101001', 2, '1111000002', 60, 60, 'bottle', '60bottle', 1, 4.5, 270.0),
    ('QC111120260101001', 3, '1111000003', 40, 40, 'bag', '40bag', 1, 2.2, 88.0);
GO
insert into CKCurrStore (StoreNo, GoodsNo, Quantity, CostPrice, Amount, LoseQty) values
    ('1111000001', '1111000003', 40, 2.2, 88.0, 0);
GO
