[playlist]
numberofentries=2
File1=http://127.0.0.1:8000/radio
Title1=(#1 - 12/500) Loopback Radio
Length1=-1
File2=http://127.0.0.1:8000/radio2
Length2=-1
File3=http://127.0.0.1:8000/radio3
Title3=Third
Length3=-1
Version=2
