-- A sales stock bill entered by hand for Lakeside Grocery and not yet
-- audited (it moves no stock or receivable until an operator audits it).
insert into CKXSCheck (OrderNo, OrderDate, Operator, DepartmentNo, EmployeeNo, Memo, ClientNo, StoreNo,
                       InOutTypeNo, CollateType, PatchAmount, PayAmount, AdjustAmount, Amount, CKAmount,
                       RecordCount, CheckFlag, RedFlag, HasRed) values
    ('XJ111120260108001', timestamp '2026-01-08 10:00:00', 'Administrator', '11110001', '1111000003',
     'Crackers for the weekend', '1111000004', '1111000001', 1, 0, 0, 0, 0, 39.0, 22.0, 1, 0, 0, 0);
GO
insert into CKXSCheckDetail (OrderNo, SerialNo, GoodsNo, Quantity, UnitQuantity, Unit, MixUnit, UnitRate,
                             OrigPrice, Price, DisCount, SaleAmount, TaxRate, TaxAmount, Amount, CKPrice,
                             CKAmount) values
    ('XJ111120260108001', 1, '1111000003', 10, 10, 'bag', '10bag', 1, 3.9, 3.9, 100, 39.0, 0, 0, 39.0, 2.2, 22.0);
GO
