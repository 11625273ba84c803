-- Demo finance data: a petty-cash account beside the three system accounts
-- and the kinds of other warehouse in and out.
insert into JBAccountDetail (AccSubjectNo, AccSubjectCode, AccSubjectName, BankNo, TypeNo, BeginAmount, Amount, SysFlag,
                             DownLogNo) values
    ('1111000001', '004', 'Petty Cash', null, '21120015', 500, 500, 0, 1);
GO
insert into JBSTInOutType (STInOutTypeNo, Name, InOutFlag, SysFlag) values
    (1, 'Stock found on count', 0, 0),
    (2, 'Samples returned',     0, 0),
    (3, 'Samples given away',   1, 0),
    (4, 'Damaged goods',        1, 0);
GO
