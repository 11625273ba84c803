-- Demo vouchers (a batch of three, one of them used, and a single voucher)
-- and the till settings row.
insert into QTVoucher (VoucherNo, VoucherCode, Amount, BeginDate, EndDate, IsBack, DownLogNo) values
    ('1111000001', 'VC0001', 50,  '2024-01-01', '2030-12-31', 0, 1),
    ('1111000002', 'VC0002', 50,  '2024-01-01', '2030-12-31', 1, 2),
    ('1111000003', 'VC0003', 50,  '2024-01-01', '2030-12-31', 0, 3),
    ('1111000004', 'GIFT100', 100, '2024-06-01', '2030-06-30', 0, 4);
GO
insert into QTSysSet (SysSetNo, Header, HeaderExplain, Footer, FooterExplain, PrintContent, PrintDiscount, PrintCardNo,
                      PrintOrderNo, PrintDisAmount, PrintPOSEmployee, AmountPoint, PerJFAmount, SPNotDiscount,
                      VIPNotDiscount, Voucher) values
    (1, 'Velto Demo Shop', 'Welcome', 'Thank you for shopping', 'Goods can be exchanged within 7 days',
     'Name+Qty+Price+Amount', '1', '1', '1', '1', '1', 2, 10, '0', '0', '1');
GO
