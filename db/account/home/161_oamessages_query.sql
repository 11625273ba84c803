-- "Query OA Message": the internal messages of FZOAInfo with the sender's
-- operator row named b and the receiver's named c, the names the window's
-- quick search filters by. The window joins the operator's own-rows
-- condition (sent or received, the operator's number bound) unless the
-- operator is a system administrator.
insert into XTSqlData (DataNo, Name, DataType, DataSql, ClientUseFlag) values
    ('SQLQryOAMSG', 'Query OA Message', 'Report',
     'select a.ID, date_trunc(''second'', a.SendTime) as SendTime, b.UserName as SendOperator, c.UserName as ReceiveOperator, a.SendSubject, a.SendMsg, date_trunc(''second'', a.ReceiveTime) as ReceiveTime from FZOAInfo a left join JBUser b on b.UserNo = a.SendOperaterID left join JBUser c on c.UserNo = a.ReceiveOperaterID where %s',
     true);
GO

insert into XTSqlField (DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag,
                        ClientWidth, ClientVisibleFlag, CClientName) values
    ('SQLQryOAMSG', 1, 'ID', 'Key', 0, true, false, true, true, 0, false, 'Key'),
    ('SQLQryOAMSG', 2, 'SendTime', 'Send Time', 180, true, true, false, false, 180, true, 'Send Time'),
    ('SQLQryOAMSG', 3, 'SendOperator', 'Sent Operator', 130, true, true, false, false, 130, true, 'Sent Operator'),
    ('SQLQryOAMSG', 4, 'ReceiveOperator', 'Receive Operator', 140, true, true, false, false, 140, true, 'Receive Operator'),
    ('SQLQryOAMSG', 5, 'SendSubject', 'Them', 160, true, true, false, false, 160, true, 'Them'),
    ('SQLQryOAMSG', 6, 'SendMsg', 'Message', 320, true, true, false, false, 320, true, 'Message'),
    ('SQLQryOAMSG', 7, 'ReceiveTime', 'Receive Time', 180, true, true, false, false, 180, true, 'Receive Time');
GO

insert into XTFCondition (ModuleNo, FieldsName, CFieldName, DataType, TypeValue, DemandFlag) values
    ('frmQryOAMSG', 'SendTime',   'Send Time',        3, 2, 0),
    ('frmQryOAMSG', 'b.UserName', 'Sent Operator',    1, 1, 0),
    ('frmQryOAMSG', 'c.UserName', 'Receive Operator', 1, 1, 0);
GO
