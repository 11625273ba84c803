-- An assembly bill not yet audited: ten gift boxes in the main warehouse from
-- twenty bottles of green tea and ten bags of crackers at their costs.
insert into CKCombine (OrderNo, OrderDate, Operator, DepartmentNo, EmployeeNo, Memo, StoreNo, GoodsNo, Quantity,
                       CKPrice, CKAmount, CheckFlag, RedFlag, HasRed) values
    ('ZZ111120260105001', timestamp '2026-01-05 10:00:00', 'Administrator', '11110001', '1111000003',
     'Gift boxes for the fair', '1111000001', '1111000005', 10, 5.8, 58.0, 0, 0, 0);
GO
insert into CKCombineDetail (OrderNo, SerialNo, GoodsNo, Quantity, UnitQuantity, Unit, MixUnit, UnitRate,
                             CKPrice, CKAmount) values
    ('ZZ111120260105001', 1, '1111000001', 20, 20, 'bottle', '20bottle', 1, 1.8, 36.0),
    ('ZZ111120260105001', 2, '1111000003', 10, 10, 'bag', '10bag', 1, 2.2, 22.0);
GO
