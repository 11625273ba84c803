-- Demo client levels, and more clients and suppliers: some with opening
-- balances (the balance starts at the opening amount) and terms.
insert into JBClientLevel (ClientLevelNo, LevelCode, LevelName) values
    ('1111000001', '01', 'Key account'),
    ('1111000002', '02', 'Regular'),
    ('1111000003', '03', 'Occasional');
GO
update JBClient set ClientLevelNo = '1111000001' where ClientNo = '1111000002';
GO
update JBClient set ClientLevelNo = '1111000002' where ClientNo = '1111000001';
GO
insert into JBClient (ClientNo, ClientCode, ClientName, TypeNo, EmployeeNo, LinkMan, TelePhone, MobilePhone, Address,
                      StopFlag, NewFlag, SDayMax, SAmountMax, PriceLevel, AccounType, PreAmount, NeedRecive,
                      ClientLevelNo, DownLogNo) values
    ('1111000003', '0003', 'Harbour Kiosk',    '11110002', '1111000002', 'Mr. Gao', '021-5550203', '13900000203',
     '1 Harbour Road',  0, 1, 30, 5000, 1, 1, 1200, 1200, '1111000003', 3),
    ('1111000004', '0004', 'Lakeside Grocery', '11110002', '1111000001', 'Ms. Fan', '021-5550204', '13900000204',
     '9 Lakeside Walk', 0, 0, 15, 2000, 2, 0, 0,    0,    '1111000002', 4);
GO
insert into JBSupplier (SupplierNo, SupplierCode, SupplierName, SupplierTypeNo, EmployeeNo, LinkMan, TelePhone,
                        MobilePhone, Address, StopFlag, PDayMax, PAmountMax, PriceLevel, AccounType, PreAmount, NeedPay,
                        DownLogNo) values
    ('1111000003', '0003', 'Golden Field Snacks Co.', '11110001', '1111000001', 'Mr. Qian', '020-5550133',
     '13700000133', '5 Mill Street', 0, 45, 20000, 1, 1, 3500, 3500, 3);
GO
