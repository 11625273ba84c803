-- A pending material take for the gift-box order: the ten bottles of green
-- tea of its first line from the main warehouse, ready to be audited.
insert into SCTakeMaterial (OrderNo, OrderDate, Operator, DepartmentNo, EmployeeNo, Memo, StoreNo, CKAmount,
                            CheckFlag, RedFlag, HasRed) values
    ('LL111120260112001', timestamp '2026-01-12 08:00:00', 'Administrator', '11110001', '1111000001', null,
     '1111000001', 18, 0, 0, 0);
GO
insert into SCTakeMaterialDetail (OrderNo, SerialNo, GoodsNo, Quantity, Unit, CKPrice, CKAmount, RelatedOrderNo,
                                  OrderSerialNo) values
    ('LL111120260112001', 1, '1111000001', 10, 'bottle', 1.8, 18, 'SC111120260111001', 1);
GO
