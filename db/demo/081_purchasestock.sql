-- An unpaid purchase stock bill entered by hand and not yet audited (so it
-- moves no stock or payable until an operator audits it).
insert into CKJHCheck (OrderNo, OrderDate, Operator, DepartmentNo, EmployeeNo, Memo, SupplierNo, StoreNo,
                       InOutTypeNo, CollateType, PatchAmount, PayAmount, AdjustAmount, Amount, CKAmount,
                       RecordCount, CheckFlag, RedFlag, HasRed) values
    ('PK111120260105001', timestamp '2026-01-05 10:00:00', 'Administrator', '11110004', '1111000003',
     'Spring water restock', '1111000001', '1111000001', 1, 0, 0, 0, 0, 216.0, 216.0, 1, 0, 0, 0);
GO
insert into CKJHCheckDetail (OrderNo, SerialNo, GoodsNo, Quantity, UnitQuantity, Unit, MixUnit, UnitRate,
                             OrigPrice, Price, DisCount, BuyAmount, TaxRate, TaxAmount, Amount, CKPrice,
                             CKAmount) values
    ('PK111120260105001', 1, '1111000001', 120, 120, 'bottle', '120bottle', 1, 1.8, 1.8, 100, 216.0, 0, 0,
     216.0, 1.8, 216.0);
GO
