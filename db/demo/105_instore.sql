-- The demo manufacturing order of gift boxes is finished, and a pending
-- production stock-in bill takes its 5 boxes into the main warehouse at the
-- cost of the material the pending take bill issues (ten bottles of green
-- tea at 1.8: 18, 3.6 a box). Audit the material take first.
update SCManuOrder set InAllFlag = 1 where OrderNo = 'SC111120260111001';
GO
insert into SCInStoreOrder (OrderNo, OrderDate, Operator, DepartmentNo, EmployeeNo, Memo, StoreNo, ManuOrderNo,
                            GoodsNo, Quantity, ManuQuantity, CKAmount, CKPrice, CheckFlag, RedFlag, HasRed) values
    ('RK111120260121001', timestamp '2026-01-21 16:00:00', 'Administrator', '11110001', '1111000001', null,
     '1111000001', 'SC111120260111001', '1111000005', 5, 5, 18, 3.6, 0, 0, 0);
GO
insert into SCInStoreOrderDetail (OrderNo, SerialNo, GoodsNo, Quantity, Unit, CKPrice, CKAmount, TakeQuantity,
                                  UsedQty, RelateOrderNo, OrderSerialNo) values
    ('RK111120260121001', 1, '1111000001', 10, 'bottle', 1.8, 18, 10, 0, 'SC111120260111001', 1);
GO
