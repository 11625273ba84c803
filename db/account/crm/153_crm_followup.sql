-- CRM follow-up records of a client: services, contracts and the end of the
-- cooperation, and the page texts of the client window.

-- The client window as a guarded module; its menu area is set with the others.
insert into XTModule (ModuleId, ModuleNo, ModuleName, IsMain) values
    (2153, 'frmClientManage', 'Client Management', 1);
GO

create table KHServer (
    KHSeverNo     citext primary key,
    ClientNo      citext not null references JBClient (ClientNo),
    ServerDate    timestamp,
    ServerDays    numeric(18,4),
    ContactPhone  citext,
    MobilePohne   citext,
    ServerContent citext,
    Method        citext,
    UserNo        citext,
    LinkManNo     citext references KHContactMan (LinkManNo)
);
GO
create index KHServer_ClientNo on KHServer (ClientNo);
GO

create table KHCompact (
    CompactNo      citext primary key,
    ClientNo       citext not null references JBClient (ClientNo),
    EndorseDate    timestamp,
    ExcueDate      timestamp,
    EndDate        timestamp,
    CompactName    citext,
    CompactContent citext,
    UserNo         citext,
    LinkManNo      citext references KHContactMan (LinkManNo)
);
GO
create index KHCompact_ClientNo on KHCompact (ClientNo);
GO

create table KHStop (
    StopNo   citext primary key,
    ClientNo citext not null references JBClient (ClientNo),
    StopDate timestamp,
    Reasons  citext
);
GO
create index KHStop_ClientNo on KHStop (ClientNo);
GO

insert into XTTables (TableName, TType, TLevel, SysDefault) values
    ('KHServer', 1, 2, 0),
    ('KHCompact', 1, 2, 0),
    ('KHStop', 1, 2, 0);
GO

-- The eight pages of the client window; each returns its key column and
-- takes the condition on a.ClientNo.
insert into XTSqlData (DataNo, Name, DataType, DataSql, ClientUseFlag) values
    ('KH_SQLContact', 'Connection records', 'Detail',
     'select * from (select x.*, cm.CMeansName, ck.CKindNAme, m.LinkManName from KHContact x left join KHContactMeans cm on cm.CMeansNo = x.CMeansNo left join KHContactKind ck on ck.CKindNo = x.CKindNo left join KHContactMan m on m.LinkManNo = x.LinkManNo) a where %s order by a.ContactDate, a.ContactNo',
     true),
    ('KH_SQLContactMan', 'Contact person', 'Detail',
     'select * from KHContactMan a where %s order by a.LinkManCode, a.LinkManNo', true),
    ('KH_SQLSaleChance', 'Sales opportunity', 'Detail',
     'select * from (select x.*, l.ChanceLeveName, u.UserName, m.LinkManName from KHSaleChance x left join KHBChanceLevel l on l.ChanceLevelNo = x.ChanceLevelNo left join JBUser u on u.UserNo = x.UserNo left join KHContactMan m on m.LinkManNo = x.LinkManNo) a where %s order by a.CreateDate, a.SaleChanceNo',
     true),
    ('KH_SQLSever', 'Service records', 'Detail',
     'select * from (select x.*, u.UserName, m.LinkManName from KHServer x left join JBUser u on u.UserNo = x.UserNo left join KHContactMan m on m.LinkManNo = x.LinkManNo) a where %s order by a.ServerDate, a.KHSeverNo',
     true),
    ('KH_SQLInterview', 'Visit in turn records', 'Detail',
     'select * from (select x.*, t.InteviewTypeName, u.UserName, m.LinkManName from KHInterview x left join KHBInterviewType t on t.InteviewTypeNo = x.InteviewTypeNo left join JBUser u on u.UserNo = x.UserNo left join KHContactMan m on m.LinkManNo = x.LinkManNo) a where %s order by a.InterviewDate, a.InteviewNo',
     true),
    ('KH_SQLCompact', 'Related contracts', 'Detail',
     'select * from (select x.*, u.UserName, m.LinkManName from KHCompact x left join JBUser u on u.UserNo = x.UserNo left join KHContactMan m on m.LinkManNo = x.LinkManNo) a where %s order by a.EndorseDate, a.CompactNo',
     true),
    ('KH_SQLStop', 'Terminate the cooperation', 'Detail',
     'select * from KHStop a where %s order by a.StopDate, a.StopNo', true),
    ('KH_SQLOPChange', 'Operator changed records', 'Detail',
     'select * from KHOPChange a where %s order by a.ChangeDate, a.KHOPChangeNo', true);
GO

insert into XTSqlField (DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag,
                        ClientWidth, ClientVisibleFlag, CClientName) values
    ('KH_SQLContact', 1, 'ContactNo', 'No.', 0, true, false, false, true, 0, false, 'No.'),
    ('KH_SQLContact', 2, 'ContactDate', 'Contact Date', 140, true, true, false, false, 140, true, 'Contact Date'),
    ('KH_SQLContact', 3, 'CMeansName', 'Contact method', 110, true, true, false, false, 110, true, 'Contact method'),
    ('KH_SQLContact', 4, 'CKindNAme', 'Contack kind', 110, true, true, false, false, 110, true, 'Contack kind'),
    ('KH_SQLContact', 5, 'Content', 'Contents', 220, true, true, false, false, 220, true, 'Contents'),
    ('KH_SQLContact', 6, 'BackMsg', 'Feedback info', 180, true, true, false, false, 180, true, 'Feedback info'),
    ('KH_SQLContact', 7, 'NextDdate', 'Contact date next time', 140, true, true, false, false, 140, true, 'Contact date next time'),
    ('KH_SQLContact', 8, 'LinkManName', 'Contact person', 110, true, true, false, false, 110, true, 'Contact person'),
    ('KH_SQLContactMan', 1, 'LinkManNo', 'No.', 0, true, false, false, true, 0, false, 'No.'),
    ('KH_SQLContactMan', 2, 'LinkManCode', 'Code', 80, true, true, false, false, 80, true, 'Code'),
    ('KH_SQLContactMan', 3, 'LinkManName', 'Name', 110, true, true, false, false, 110, true, 'Name'),
    ('KH_SQLContactMan', 4, 'Department', 'Department', 110, true, true, false, false, 110, true, 'Department'),
    ('KH_SQLContactMan', 5, 'Sex', 'Sex', 50, true, true, false, false, 50, true, 'Sex'),
    ('KH_SQLContactMan', 6, 'Duty', 'Duty', 90, true, true, false, false, 90, true, 'Duty'),
    ('KH_SQLContactMan', 7, 'TelePhone', 'Tel', 110, true, true, false, false, 110, true, 'Tel'),
    ('KH_SQLContactMan', 8, 'MobilPhone', 'Mobile phone', 110, true, true, false, false, 110, true, 'Mobile phone'),
    ('KH_SQLContactMan', 9, 'Email', 'E_Mail', 150, true, true, false, false, 150, true, 'E_Mail'),
    ('KH_SQLContactMan', 10, 'MainFlag', 'Main contact person', 120, true, true, false, false, 120, true, 'Main contact person'),
    ('KH_SQLSaleChance', 1, 'SaleChanceNo', 'No.', 0, true, false, false, true, 0, false, 'No.'),
    ('KH_SQLSaleChance', 2, 'Theme', 'Theme', 200, true, true, false, false, 200, true, 'Theme'),
    ('KH_SQLSaleChance', 3, 'CreateDate', 'Create Date', 140, true, true, false, false, 140, true, 'Create Date'),
    ('KH_SQLSaleChance', 4, 'PreDate', 'Expected Date', 140, true, true, false, false, 140, true, 'Expected Date'),
    ('KH_SQLSaleChance', 5, 'PreAmount', 'Expected Amount', 110, true, true, false, false, 110, true, 'Expected Amount'),
    ('KH_SQLSaleChance', 6, 'DiffAmount', 'Balance', 100, true, true, false, false, 100, true, 'Balance'),
    ('KH_SQLSaleChance', 7, 'ChanceLeveName', 'Opportunity level', 120, true, true, false, false, 120, true, 'Opportunity level'),
    ('KH_SQLSaleChance', 8, 'UserName', 'Operator', 100, true, true, false, false, 100, true, 'Operator'),
    ('KH_SQLSever', 1, 'KHSeverNo', 'No.', 0, true, false, false, true, 0, false, 'No.'),
    ('KH_SQLSever', 2, 'ServerDate', 'Service Date', 140, true, true, false, false, 140, true, 'Service Date'),
    ('KH_SQLSever', 3, 'ServerDays', 'Service days', 90, true, true, false, false, 90, true, 'Service days'),
    ('KH_SQLSever', 4, 'ServerContent', 'Service contens', 220, true, true, false, false, 220, true, 'Service contens'),
    ('KH_SQLSever', 5, 'Method', 'Solution', 180, true, true, false, false, 180, true, 'Solution'),
    ('KH_SQLSever', 6, 'UserName', 'Service person', 110, true, true, false, false, 110, true, 'Service person'),
    ('KH_SQLSever', 7, 'LinkManName', 'Conatact man', 110, true, true, false, false, 110, true, 'Conatact man'),
    ('KH_SQLInterview', 1, 'InteviewNo', 'No.', 0, true, false, false, true, 0, false, 'No.'),
    ('KH_SQLInterview', 2, 'InterviewDate', 'Visit Date', 140, true, true, false, false, 140, true, 'Visit Date'),
    ('KH_SQLInterview', 3, 'InterViewTime', 'Time', 70, true, true, false, false, 70, true, 'Time'),
    ('KH_SQLInterview', 4, 'InteviewTypeName', 'Visit type', 110, true, true, false, false, 110, true, 'Visit type'),
    ('KH_SQLInterview', 5, 'InterviewContent', 'Visit contens', 220, true, true, false, false, 220, true, 'Visit contens'),
    ('KH_SQLInterview', 6, 'BackMSG', 'Feeback Info', 180, true, true, false, false, 180, true, 'Feeback Info'),
    ('KH_SQLInterview', 7, 'UserName', 'Visitor', 100, true, true, false, false, 100, true, 'Visitor'),
    ('KH_SQLInterview', 8, 'LinkManName', 'Conatact man', 110, true, true, false, false, 110, true, 'Conatact man'),
    ('KH_SQLCompact', 1, 'CompactNo', 'No.', 0, true, false, false, true, 0, false, 'No.'),
    ('KH_SQLCompact', 2, 'EndorseDate', 'Signing Date', 140, true, true, false, false, 140, true, 'Signing Date'),
    ('KH_SQLCompact', 3, 'ExcueDate', 'Effective Date', 140, true, true, false, false, 140, true, 'Effective Date'),
    ('KH_SQLCompact', 4, 'EndDate', 'Invalid Date', 140, true, true, false, false, 140, true, 'Invalid Date'),
    ('KH_SQLCompact', 5, 'CompactName', 'Contract theme', 180, true, true, false, false, 180, true, 'Contract theme'),
    ('KH_SQLCompact', 6, 'CompactContent', 'Contract contents', 220, true, true, false, false, 220, true, 'Contract contents'),
    ('KH_SQLCompact', 7, 'UserName', 'Contact Person of us', 130, true, true, false, false, 130, true, 'Contact Person of us'),
    ('KH_SQLCompact', 8, 'LinkManName', 'Contact Person of client', 150, true, true, false, false, 150, true, 'Contact Person of client'),
    ('KH_SQLStop', 1, 'StopNo', 'No.', 0, true, false, false, true, 0, false, 'No.'),
    ('KH_SQLStop', 2, 'StopDate', 'Terminate Date', 140, true, true, false, false, 140, true, 'Terminate Date'),
    ('KH_SQLStop', 3, 'Reasons', 'Terminate reason', 320, true, true, false, false, 320, true, 'Terminate reason'),
    ('KH_SQLOPChange', 1, 'KHOPChangeNo', 'No.', 0, true, false, false, true, 0, false, 'No.'),
    ('KH_SQLOPChange', 2, 'ChangeDate', 'Change Date', 140, true, true, false, false, 140, true, 'Change Date'),
    ('KH_SQLOPChange', 3, 'ChangeType', 'Change type', 90, true, true, false, false, 90, true, 'Change type'),
    ('KH_SQLOPChange', 4, 'OldOpName', 'Old operator', 110, true, true, false, false, 110, true, 'Old operator'),
    ('KH_SQLOPChange', 5, 'NewOpName', 'New operator', 110, true, true, false, false, 110, true, 'New operator'),
    ('KH_SQLOPChange', 6, 'Reasons', 'Reasons', 220, true, true, false, false, 220, true, 'Reasons');
GO
