-- A pending receipt from Harbour Kiosk into the cash account that settles
-- the audited delivery of its weekly order.
insert into XSReceive (OrderNo, OrderDate, Operator, DepartmentNo, EmployeeNo, Memo, ClientNo, PayType, RePayType,
                       Amount, TAdjustAmount, CheckFlag, RedFlag, HasRed) values
    ('SK111120260109001', timestamp '2026-01-09 09:00:00', 'Administrator', '11110001', '1111000003',
     'Weekly order paid', '1111000003', 1, '001', 111.0, 0, 0, 0, 0);
GO
insert into XSReceiveDetail (OrderNo, SerialNo, PayOrderNo, TableType, CollateType, NowCollated, Adjust, Amount,
                             Memo) values
    ('SK111120260109001', 1, 'XJ111120260107001', 1, 0, 111.0, 0, 111.0, null);
GO
